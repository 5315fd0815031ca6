// Visiting the first worksheet's rows as they are decoded gives what loading the whole
// sheet gives: the same cells in the same rows, the same failures.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace qelvano::sheet::testing {
namespace {

// Records the rows it is shown; stops asking after `wantedRows` rows.
struct RecordingVisitor : RowVisitor {
    // The default of 1 << 30 is far above the 1 << 20 rows the whole-grid test expects, so
    // visitRow keeps returning true and the whole sheet is visited unless a test lowers it.
    int wantedRows = 1 << 30;
    int restarts = 0;
    std::vector<int> rows;
    std::vector<CellValue> cells; // non-empty cells of the visited rows, columns 0 to 99

    bool visitRow(int row, const RowCells& rowCells) override
    {
        rows.push_back(row);
        // Only columns 0 to 99 are recorded, while NonEmptyCells reports every column. The first
        // test compares the two, so a fixture with a value past column 99 would fail that
        // comparison.
        for (int column = 0; column < 100; ++column) {
            const Cell& c = rowCells.cell(column);
            if (c.kind != CellKind::Empty)
                cells.push_back({row, column, c.kind, c.text, c.number});
        }
        // Returning false asks the reader to stop. With wantedRows = 1, the first row makes size
        // 1, and 1 < 1 is false, so the visit stops after one row.
        return int(rows.size()) < wantedRows;
    }
    // Rows and cells are cleared so that only the pass after a restart is compared. The restart
    // count itself is kept for the tests to check.
    void restart() override
    {
        ++restarts;
        rows.clear();
        cells.clear();
    }
};

// Only a UserError is turned into its message; any other exception escapes the test. Comparing two
// results checks that both reads succeed ("(read)") or that both fail with the same message.
QString Failure(const std::function<void()>& read)
{
    try {
        read();
    } catch (const UserError& e) {
        return e.message();
    }
    return QStringLiteral("(read)");
}

TEST(RowVisiting, GivesTheCellsAndRowsOfTheLoadedSheet)
{
    // The pattern "*.xls*" takes both .xls and .xlsx fixtures. The minimum count keeps a misplaced
    // fixture directory from passing with no files checked.
    const QStringList files = QDir(FixturePath(QString())).entryList({QStringLiteral("*.xls*")}, QDir::Files);
    ASSERT_GE(files.size(), 8);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = FixturePath(name);
        const auto workbook = Workbook::Load(path);
        const UsedRange range = workbook->worksheet(0).usedRange();
        RecordingVisitor visitor;
        Workbook::VisitFirstWorksheetRows(path, visitor);
        EXPECT_EQ(visitor.cells, NonEmptyCells(workbook->worksheet(0)));
        // Exactly one restart is expected for fixtures whose names contain "out-of-order", and
        // none for all the others.
        EXPECT_EQ(visitor.restarts, name.contains(QStringLiteral("out-of-order")) ? 1 : 0);
        if (range.isEmpty()) {
            EXPECT_TRUE(visitor.rows.empty());
        } else {
            ASSERT_FALSE(visitor.rows.empty());
            EXPECT_EQ(visitor.rows.front(), range.firstRow);
            EXPECT_EQ(visitor.rows.back(), range.lastRow);
            EXPECT_TRUE(std::is_sorted(visitor.rows.begin(), visitor.rows.end()));
        }
    }
}

TEST(RowVisiting, BadFilesFailWithTheMessageOfTheLoad)
{
    const QStringList files = QDir(FixturePath(QStringLiteral("bad"))).entryList(QDir::Files);
    ASSERT_GE(files.size(), 10);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = FixturePath(QStringLiteral("bad/") + name);
        RecordingVisitor visitor;
        // A bad file must fail the visit with the same message that loading it gives.
        EXPECT_EQ(Failure([&] { Workbook::VisitFirstWorksheetRows(path, visitor); }),
                  Failure([&] { Workbook::Load(path); }));
    }
}

// Builds a one-sheet .xlsx in which sheet "S" is linked by relationship id "a" to xl/s.xml. The
// sheet part is "<worksheet><sheetData>" followed by the caller's text, so the caller writes the
// closing tags or leaves them out to get a broken file.
class SheetFile {
public:
    explicit SheetFile(const QByteArray& sheetData)
    {
        const QByteArray file = MakeZip({
            {QStringLiteral("xl/workbook.xml"),
             R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>
                <sheet name="S" r:id="a"/></sheets></workbook>)"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship
                Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"
                Target="s.xml"/></Relationships>)"},
            {QStringLiteral("xl/s.xml"), "<worksheet><sheetData>" + sheetData},
        });
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    }
    // dir is declared before path, so it is constructed first and path can use dir.filePath. The
    // directory and the file are removed when the SheetFile is destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("s.xlsx"));
};

TEST(RowVisiting, RowsStoredOutOfOrderAreVisitedAgainInOrder)
{
    // Rows come as 1, 4, 2, 4: row 4 appears before row 2 and appears twice. This forces the
    // single restart. The 1-based r="1" and r="4" are visited as rows 0 and 3.
    const SheetFile file(R"(<row r="1"><c r="A1"><v>1</v></c></row>
        <row r="4"><c r="B4"><v>4</v></c><c r="A4"><v>3</v></c></row>
        <row r="2"><c r="A2"><v>2</v></c></row>
        <row r="4"><c r="A4"><v>5</v></c></row></sheetData></worksheet>)");
    RecordingVisitor visitor;
    Workbook::VisitFirstWorksheetRows(file.path, visitor);
    EXPECT_EQ(visitor.restarts, 1);
    EXPECT_EQ(visitor.cells, NonEmptyCells(Workbook::Load(file.path)->worksheet(0)));
    EXPECT_EQ(visitor.rows.front(), 0);
    EXPECT_EQ(visitor.rows.back(), 3);
}

TEST(RowVisiting, AVisitorThatStopsStillSeesTheRestOfTheFileChecked)
{
    const QByteArray rows = R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)";
    {
        // The third row's <c> is never closed, and sheetData and worksheet have no end tags. The
        // visitor stops after row 0, yet the visit must still fail, so the reader goes on checking
        // the rest of the file after the visitor stops.
        const SheetFile file(rows + "<row r=\"3\"><c r=\"A3\"><v>3</v></row>");
        RecordingVisitor visitor;
        visitor.wantedRows = 1;
        EXPECT_NE(Failure([&] { Workbook::VisitFirstWorksheetRows(file.path, visitor); }), QStringLiteral("(read)"));
        EXPECT_EQ(visitor.rows, std::vector<int>{0});
    }
    {
        // The file is well formed, so stopping after two rows ends the visit without an error.
        const SheetFile file(rows + "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row></sheetData></worksheet>");
        RecordingVisitor visitor;
        visitor.wantedRows = 2;
        Workbook::VisitFirstWorksheetRows(file.path, visitor);
        EXPECT_EQ(visitor.rows, (std::vector<int>{0, 1}));
    }
}

// A range declared over the whole grid, with styled empty cells in its far corners, holds
// 18 values in 5 rows: visiting costs those rows and cells, not the 17 billion places of
// the range, loaded or streamed, in order or not.
TEST(RowVisiting, CostFollowsTheCellsStoredNotTheRangeDeclared)
{
    // Counts the cells that forEachCell yields instead of probing columns. It also records the row
    // count that the reader announces through expectRows.
    struct CountingVisitor : RowVisitor {
        std::vector<int> rows;
        int cells = 0;
        int expected = -1;
        bool visitRow(int row, const RowCells& rowCells) override
        {
            rows.push_back(row);
            rowCells.forEachCell([&](int, const Cell&) { ++cells; });
            return true;
        }
        void expectRows(int count) override { expected = count; }
        void restart() override
        {
            rows.clear();
            cells = 0;
        }
    };
    // (1 << 20) - 1 = 1048575 is the grid's last row.
    const std::vector<int> storedRows{0, 1, 2, 8, (1 << 20) - 1};
    for (const char* name : {"whole-grid-declared.xlsx", "whole-grid-declared-out-of-order.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = FixturePath(QString::fromLatin1(name));
        const auto workbook = Workbook::Load(path);
        const UsedRange range = workbook->worksheet(0).usedRange();
        // The range reaches row 1048575 and column 16383, yet only 18 cells and 5 rows may be
        // visited. A visit that walked the declared range would fail these counts.
        EXPECT_EQ(range.lastRow, (1 << 20) - 1);
        EXPECT_EQ(range.lastColumn, (1 << 14) - 1);

        CountingVisitor loaded;
        VisitRows(workbook->worksheet(0), loaded);
        EXPECT_EQ(loaded.rows, storedRows);
        EXPECT_EQ(loaded.cells, 18);
        // Only the visit of the loaded sheet is checked for announcing its 5 rows.
        EXPECT_EQ(loaded.expected, 5);

        CountingVisitor streamed;
        Workbook::VisitFirstWorksheetRows(path, streamed);
        EXPECT_EQ(streamed.rows, storedRows);
        EXPECT_EQ(streamed.cells, 18);
    }
}

} // namespace
} // namespace qelvano::sheet::testing
