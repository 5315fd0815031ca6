// The reader against workbooks written by real programs: openpyxl, XlsxWriter, xlwt,
// Gnumeric and LibreOffice (tests/fixtures/sheet/make_fixtures.sh). They all hold the
// same first sheet; they differ only in how each writer stores some cells.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>

namespace qelvano::sheet::testing {
namespace {

QString LongText()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("第%1段：办公用品 Office supplies；").arg(i);
    return text;
}

// The first sheet as make_fixtures.py describes it, results of formulas included.
std::vector<CellValue> ExpectedKinds()
{
    using K = CellKind;
    const QString t = QString();
    return {
        {2, 0, K::Text, QStringLiteral("商品名称"), 0},
        {2, 1, K::Text, QStringLiteral("规格型号"), 0},
        {2, 2, K::Text, QStringLiteral("数量"), 0},
        {2, 3, K::Text, QStringLiteral("金额"), 0},
        {2, 4, K::Text, QStringLiteral("税率"), 0},
        {3, 0, K::Text, QStringLiteral("办公椅（黑色）"), 0},
        {3, 1, K::Text, QStringLiteral("XY-100"), 0},
        {3, 2, K::Number, t, 3},
        {3, 3, K::Number, t, 12.5},
        {3, 4, K::Number, t, 0.13},
        {4, 0, K::Text, QStringLiteral("打印纸 A4"), 0},
        {4, 2, K::Number, t, -1234.56},
        {4, 3, K::Number, t, 1234567890123456789.0},
        {4, 4, K::Number, t, 0.1},
        {5, 0, K::Boolean, QStringLiteral("TRUE"), 1},
        {5, 1, K::Boolean, QStringLiteral("FALSE"), 0},
        {5, 2, K::Error, QStringLiteral("#N/A"), 0},
        {5, 3, K::Error, QStringLiteral("#DIV/0!"), 0},
        {5, 4, K::Number, t, 45352}, // 2024-03-01
        {6, 0, K::FormulaNumber, t, 37.5},
        {6, 1, K::FormulaText, QStringLiteral("办公椅（黑色）套"), 0},
        {6, 2, K::FormulaBoolean, QStringLiteral("FALSE"), 0},
        {6, 3, K::FormulaError, QStringLiteral("#DIV/0!"), 0},
        {6, 4, K::FormulaText, t, 0},
        {7, 0, K::Text, LongText(), 0},
        {7, 1, K::Text, QStringLiteral("12.5"), 0},
        {7, 2, K::Text, QStringLiteral(" 含空格 "), 0},
        {7, 3, K::Text, QStringLiteral("第一行\n第二行"), 0},
    };
}

using Adjust = std::function<void(std::vector<CellValue>&)>;

CellValue& At(std::vector<CellValue>& cells, int row, int column)
{
    for (CellValue& c : cells)
        if (c.row == row && c.column == column)
            return c;
    throw std::logic_error("no such expected cell");
}

// openpyxl and xlwt store formulas without a result: Excel computes them on opening.
void FormulasWithoutResults(std::vector<CellValue>& cells)
{
    for (int column = 0; column <= 4; ++column)
        At(cells, 6, column) = {6, column, CellKind::FormulaText, QString(), 0};
}
// XlsxWriter has no plain error cell: the script writes =NA() and =1/0 with their results.
void ErrorsAsFormulas(std::vector<CellValue>& cells)
{
    At(cells, 5, 2).kind = CellKind::FormulaError;
    At(cells, 5, 3).kind = CellKind::FormulaError;
}
// LibreOffice saves TRUE/FALSE and error constants as formulas (=TRUE(), =NA()).
void ConstantsAsFormulas(std::vector<CellValue>& cells)
{
    ErrorsAsFormulas(cells);
    At(cells, 5, 0).kind = CellKind::FormulaBoolean;
    At(cells, 5, 1).kind = CellKind::FormulaBoolean;
}

struct WriterCase {
    const char* file;
    Adjust adjust;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.file; }

class WriterFixtures : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterFixtures, FirstSheetHoldsEveryCellKindAsStored)
{
    const auto workbook = Workbook::Load(FixturePath(QString::fromUtf8(GetParam().file)));
    ASSERT_EQ(workbook->worksheetCount(), 2);
    const Worksheet& sheet = workbook->worksheet(0);
    EXPECT_EQ(sheet.name(), QStringLiteral("销货清单"));

    // Rows 1 and 2 are empty; A9 and H9 carry only formatting but belong to the range.
    const UsedRange range = sheet.usedRange();
    EXPECT_EQ(range.firstRow, 2);
    EXPECT_EQ(range.lastRow, 8);
    EXPECT_EQ(range.firstColumn, 0);
    EXPECT_EQ(range.lastColumn, 7);
    EXPECT_EQ(sheet.cell(7, 8).kind, CellKind::Empty);
    EXPECT_EQ(sheet.cell(0, 0).kind, CellKind::Empty);
    EXPECT_EQ(sheet.cell(300, 70000).kind, CellKind::Empty);

    std::vector<CellValue> expected = ExpectedKinds();
    if (GetParam().adjust)
        GetParam().adjust(expected);
    EXPECT_EQ(NonEmptyCells(sheet), expected);
}

TEST_P(WriterFixtures, SecondSheetIsKeptApart)
{
    const auto workbook = Workbook::Load(FixturePath(QString::fromUtf8(GetParam().file)));
    const Worksheet& other = workbook->worksheet(1);
    EXPECT_EQ(other.name(), QStringLiteral("其他"));
    const std::vector<CellValue> expected{{0, 0, CellKind::Text, QStringLiteral("不应读取"), 0},
                                          {0, 1, CellKind::Number, QString(), 42}};
    EXPECT_EQ(NonEmptyCells(other), expected);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFixtures,
                         ::testing::Values(WriterCase{"kinds-openpyxl.xlsx", FormulasWithoutResults},
                                           WriterCase{"kinds-xlsxwriter.xlsx", ErrorsAsFormulas},
                                           WriterCase{"kinds-xlwt.xls", FormulasWithoutResults},
                                           WriterCase{"kinds-gnumeric.xls", nullptr},
                                           WriterCase{"kinds-gnumeric95.xls", nullptr},
                                           WriterCase{"kinds-gnumeric.xlsx", nullptr},
                                           WriterCase{"kinds-libreoffice.xls", ConstantsAsFormulas},
                                           WriterCase{"kinds-libreoffice.xlsx", ConstantsAsFormulas}));

// The same workbook saved by one program as .xls and as .xlsx reads the same.
TEST(BothFormats, GiveTheSameCellsForTheSameWorkbook)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"kinds-libreoffice.xls", "kinds-libreoffice.xlsx"},
        {"kinds-gnumeric.xls", "kinds-gnumeric.xlsx"},
        {"kinds-xlwt.xls", "kinds-openpyxl.xlsx"}, // one script, two writers
    };
    for (const auto& [xls, xlsx] : pairs) {
        SCOPED_TRACE(xls);
        const auto binary = Workbook::Load(FixturePath(QString::fromUtf8(xls)));
        const auto open = Workbook::Load(FixturePath(QString::fromUtf8(xlsx)));
        ASSERT_EQ(binary->worksheetCount(), open->worksheetCount());
        for (int i = 0; i < binary->worksheetCount(); ++i) {
            const UsedRange a = binary->worksheet(i).usedRange(), b = open->worksheet(i).usedRange();
            EXPECT_EQ(std::tie(a.firstRow, a.lastRow, a.firstColumn, a.lastColumn),
                      std::tie(b.firstRow, b.lastRow, b.firstColumn, b.lastColumn));
            EXPECT_EQ(NonEmptyCells(binary->worksheet(i)), NonEmptyCells(open->worksheet(i)));
        }
    }
}

TEST(WriterFixtures, TheBiff8StreamUnderOtherNamesOrAloneReadsTheSame)
{
    // "Book" or "BOOK" in place of "Workbook"; an empty "Book" beside "Workbook", which
    // is the one read; the stream without its compound file.
    const auto expected = Workbook::Load(FixturePath(QStringLiteral("kinds-xlwt.xls")));
    for (const char* file : {"book-stream.xls", "book-upper.xls", "workbook-and-book.xls", "bare-biff8.xls"}) {
        SCOPED_TRACE(file);
        const auto workbook = Workbook::Load(FixturePath(QString::fromUtf8(file)));
        ASSERT_EQ(workbook->worksheetCount(), 2);
        EXPECT_EQ(workbook->worksheet(1).name(), expected->worksheet(1).name());
        EXPECT_EQ(NonEmptyCells(workbook->worksheet(0)), NonEmptyCells(expected->worksheet(0)));
    }
}

TEST(WriterFixtures, EmptyWorkbookHasAnEmptyUsedRange)
{
    for (const char* file : {"empty-openpyxl.xlsx", "empty-xlwt.xls"}) {
        SCOPED_TRACE(file);
        const auto workbook = Workbook::Load(FixturePath(QString::fromUtf8(file)));
        ASSERT_EQ(workbook->worksheetCount(), 1);
        EXPECT_TRUE(workbook->worksheet(0).usedRange().isEmpty());
        EXPECT_EQ(workbook->worksheet(0).cell(0, 0).kind, CellKind::Empty);
    }
}

TEST(WriterFixtures, ChartSheetsAreNotWorksheets)
{
    // The chart sheet comes first in the workbook; the first worksheet is "数据".
    const auto workbook = Workbook::Load(FixturePath(QStringLiteral("chartsheet-first.xlsx")));
    ASSERT_EQ(workbook->worksheetCount(), 1);
    EXPECT_EQ(workbook->worksheet(0).name(), QStringLiteral("数据"));
    EXPECT_EQ(workbook->worksheet(0).cell(0, 2).number, 3);
}

} // namespace
} // namespace qelvano::sheet::testing
