#include "goods/GoodsDatabase.h"
#include "invoice/ImportSalesList.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "output/GenerateInvoiceFile.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvano;
using namespace qelvano::testing;
using namespace Qt::StringLiterals;
using Kind = ScriptedInteraction::Kind;

namespace {

const QString kQuestion = u"开票清单Excel表格中的金额可以是【含税价】或【不含税价】，\r\n\r\n请问这开票清单中的金额是【含税价】吗？"_s;

QString Fixture(const QString& name)
{
    return QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/") + name;
}

QString Summary(const char* withTax, const char* withoutTax, const char* tax)
{
    return u"本开票清单合计数\r\n\r\n　含税金额合计："_s + QString::fromLatin1(withTax) + u"\r\n不含税金额合计："_s +
           QString::fromLatin1(withoutTax) + u"\r\n　　　税额合计："_s + QString::fromLatin1(tax);
}

// The summary's closing sentence when amount or rate cells could not be taken.
QString LeftOut(int cells)
{
    return u"\r\n\r\n有%1个金额或税率单元格数据格式错误，未计入合计（按0计算）。"_s.arg(cells);
}

QString Warning(const QString& limit)
{
    return u"请注意，这张发票的金额合计数超过了设置的发票开票限额【"_s + limit + u"】!"_s;
}

QString Bad(int row, int column, const char* kind)
{
    return u"第%1行第%2列数据格式错误，请参照模板填写开票清单表格。（%3）"_s.arg(row).arg(column).arg(QLatin1StringView(kind));
}

// Records the order in which the import asks the window to show its changes.
struct RecordingView : SalesListView {
    QStringList calls;
    void SourcePathChanged() override { calls << u"source"_s; }
    void OutputPathChanged() override { calls << u"output"_s; }
    void CaptionsChanged() override { calls << u"captions"_s; }
    void TotalsChanged() override { calls << u"totals"_s; }
    void BeginLinesUpdate() override { calls << u"begin"_s; }
    void EndLinesUpdate() override { calls << u"end"_s; }
    void ShowSalesLevel() override { calls << u"level"_s; }
};

class ImportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString databasePath = dir.filePath(u"data.dll"_s);
    ScriptedInteraction ui;
    RecordingView view;
    SalesList list;

    void SetUp() override
    {
        CreateGoodsDatabase(databasePath, u"INSERT INTO ssflbm (SPBM, SPMC) VALUES ('1010101020000000000', '谷物'),"
                                          " ('1090101', '办公家具'), ('101', '桌');"_s);
    }

    ImportOutcome Import(const QString& path, bool includesTax, int limitIndex = 2)
    {
        list.Header.LimitIndex = limitIndex;
        ui.files.push_back(path);
        ui.answers.push_back(includesTax);
        GoodsDatabase goods(databasePath);
        return ImportSalesList(list, u"/read/folder/"_s, goods, ui, view);
    }
};

} // namespace

TEST_F(ImportTest, CancellingTheDialogChangesNothing)
{
    list.SetLineCount(2);
    list.SetValue(0, GoodsName, u"旧"_s);
    list.PricesIncludeTax = false;
    list.OutputPath = u"/out/a.xml"_s;
    list.TotalWithTax = 1;
    GoodsDatabase goods(databasePath);
    EXPECT_EQ(ImportSalesList(list, u"/read/folder/"_s, goods, ui, view), ImportOutcome::Cancelled);
    EXPECT_EQ(list.LineCount(), 2);
    EXPECT_FALSE(list.PricesIncludeTax);
    EXPECT_EQ(list.OutputPath, u"/out/a.xml"_s);
    EXPECT_EQ(list.TotalWithTax, 1.0);
    EXPECT_TRUE(view.calls.isEmpty());
    ASSERT_EQ(ui.events.size(), 1u);
    const FileDialogOptions& o = ui.events[0].options;
    EXPECT_EQ(o.title, u"导入开票销货清单（Excel表格）"_s);
    EXPECT_EQ(o.filter, u"开票清单(Excel表格)|*.xlsx;*.xls|所有文件 (*.*)|*.*"_s);
    EXPECT_EQ(o.startFolder, u"/read/folder/"_s);
    EXPECT_TRUE(o.proposedName.isEmpty());
}

TEST_F(ImportTest, TheLastWorkbookIsPreselectedWhenItStillExists)
{
    list.SourcePath = Fixture(u"basic.xlsx"_s);
    GoodsDatabase goods(databasePath);
    ImportSalesList(list, u"/read/folder/"_s, goods, ui, view);
    EXPECT_EQ(ui.events.at(0).options.proposedName, Fixture(u"basic.xlsx"_s));
    EXPECT_TRUE(ui.events.at(0).options.startFolder.isEmpty());
}

TEST_F(ImportTest, SummaryMessagesAndWarningFollowTheWorkbook)
{
    struct Case {
        const char* file;
        bool includesTax;
        int limitIndex;
        ImportOutcome outcome;
        int lines;
        QStringList messages; // plain boxes, in order
        QString summary;      // empty: no summary
        QString warning;      // empty: no warning
    };
    const Case cases[] = {
        {"basic.xlsx", true, 2, ImportOutcome::Imported, 3, {}, Summary("225.35", "196.40", "28.95"), {}},
        {"basic.xlsx", false, 2, ImportOutcome::Imported, 3, {}, Summary("258.65", "225.35", "33.30"), {}},
        {"basic.xls", true, 2, ImportOutcome::Imported, 3, {}, Summary("225.35", "196.40", "28.95"), {}},
        {"cell-kinds.xlsx", true, 2, ImportOutcome::Imported, 7,
         {Bad(1, 5, "String"), Bad(2, 6, "String"), Bad(5, 5, "String"), Bad(5, 12, "String"), Bad(6, 5, "Float")},
         Summary("26.00", "26.00", "0.00") + LeftOut(4), {}},
        {"header-lower.xlsx", true, 2, ImportOutcome::Imported, 4, {}, Summary("30.00", "26.55", "3.45"), {}},
        {"header-only.xlsx", false, 2, ImportOutcome::NoGoodsLines, 0, {}, {}, {}},
        {"empty-sheet.xlsx", false, 2, ImportOutcome::NoGoodsLines, 0, {}, {}, {}},
        {"first-row-unnamed.xlsx", false, 2, ImportOutcome::NoGoodsLines, 0, {}, {}, {}},
        {"middle-gap.xlsx", true, 2, ImportOutcome::Imported, 1, {}, Summary("113.00", "100.00", "13.00"), {}},
        {"four-columns.xlsx", true, 2, ImportOutcome::Imported, 1, {}, Summary("0.00", "0.00", "0.00"), {}},
        {"limit-100000.xlsx", false, 2, ImportOutcome::Imported, 1, {}, Summary("113000.00", "100000.00", "13000.00"), {}},
        {"limit-100000.xlsx", false, 1, ImportOutcome::Imported, 1, {}, Summary("113000.00", "100000.00", "13000.00"),
         Warning(u"一万"_s)},
        {"limit-100000.xlsx", false, -1, ImportOutcome::Imported, 1, {}, Summary("113000.00", "100000.00", "13000.00"),
         Warning(QString())},
        {"limit-100000.01.xlsx", false, 2, ImportOutcome::Imported, 1, {},
         Summary("113000.01", "100000.01", "13000.00"), Warning(u"十万"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.includesTax ? " tax included" : " tax excluded"));
        ui = {};
        list = {};
        EXPECT_EQ(Import(Fixture(QString::fromLatin1(c.file)), c.includesTax, c.limitIndex), c.outcome);
        EXPECT_EQ(list.LineCount(), c.lines);
        // A sheet without goods lines is not asked about, and changes nothing.
        const bool read = c.outcome == ImportOutcome::Imported;
        EXPECT_EQ(ui.texts(Kind::Question), read ? QStringList{kQuestion} : QStringList());
        EXPECT_EQ(ui.texts(Kind::Message), c.messages);
        EXPECT_EQ(ui.texts(Kind::Information), c.summary.isEmpty() ? QStringList() : QStringList{c.summary});
        EXPECT_EQ(ui.texts(Kind::Warning), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        EXPECT_TRUE(ui.texts(Kind::Error).isEmpty());
        EXPECT_EQ(list.PricesIncludeTax, read ? c.includesTax : true);
        EXPECT_EQ(list.TotalWithTax.has_value(), !c.summary.isEmpty());
        EXPECT_EQ(list.TotalWithoutTax.has_value(), !c.summary.isEmpty());
        EXPECT_EQ(list.TotalTax.has_value(), !c.summary.isEmpty());
    }
}

TEST_F(ImportTest, CellsAreStoredByKindAndColumn)
{
    struct Expect {
        const char* file;
        int line;
        int column;
        FieldValue value;
    };
    const FieldValue null;
    const Expect expectations[] = {
        {"basic.xlsx", 0, LineNo, std::int32_t(1)},
        {"basic.xlsx", 0, GoodsName, u"办公桌"_s},
        {"basic.xlsx", 0, Quantity, u"10"_s},
        {"basic.xlsx", 0, UnitPrice, u"11.3"_s},
        {"basic.xlsx", 0, Amount, Money{1130000}},
        {"basic.xlsx", 0, TaxRate, u"0.13"_s}, // shown as 13% in the workbook
        {"basic.xlsx", 0, TaxClassCode, u"1010101020000000000"_s},
        {"basic.xlsx", 0, TaxClassName, u"谷物"_s},
        {"basic.xlsx", 0, OwnCode, u"ZB-1"_s},
        {"basic.xlsx", 0, PolicyFlag, u"否"_s},
        {"basic.xlsx", 0, ZeroRateMark, null},
        {"basic.xlsx", 0, DeductionAmount, 5.0},
        {"basic.xlsx", 1, LineNo, std::int32_t(2)},
        {"basic.xlsx", 1, SpecModel, null},
        {"basic.xlsx", 1, Quantity, u"3"_s},
        {"basic.xlsx", 1, UnitPrice, u"12.5"_s},
        {"basic.xlsx", 1, Amount, Money{123500}}, // " 12.345 " rounded to cents
        {"basic.xlsx", 1, TaxClassCode, u"1.01010102E18"_s},
        {"basic.xlsx", 1, TaxClassName, null},
        {"basic.xlsx", 2, GoodsName, u"文件柜"_s},
        {"basic.xlsx", 2, Quantity, u"2"_s},
        {"basic.xlsx", 2, TaxClassCode, u"1090101"_s},
        {"basic.xlsx", 2, TaxClassName, u"办公家具"_s},
        {"basic.xls", 1, Amount, Money{123500}},
        {"basic.xls", 2, TaxClassName, u"办公家具"_s},
        {"cell-kinds.xlsx", 0, Amount, null},
        {"cell-kinds.xlsx", 0, TaxRate, u"0.13"_s},
        {"cell-kinds.xlsx", 1, Amount, Money{200000}},
        {"cell-kinds.xlsx", 1, TaxRate, null},
        {"cell-kinds.xlsx", 2, Quantity, null},
        {"cell-kinds.xlsx", 2, Amount, null},
        {"cell-kinds.xlsx", 2, TaxRate, null},
        {"cell-kinds.xlsx", 3, Amount, Money{60000}},
        {"cell-kinds.xlsx", 3, TaxRate, u"0.13"_s},
        {"cell-kinds.xlsx", 4, Amount, Money{0}},
        {"cell-kinds.xlsx", 4, DeductionAmount, 0.0},
        {"cell-kinds.xlsx", 5, Amount, Money{0}},
        {"cell-kinds.xlsx", 5, Quantity, u"3"_s},
        {"cell-kinds.xlsx", 5, UnitPrice, u"12.5"_s},
        {"cell-kinds.xlsx", 5, DeductionAmount, 7.5},
        {"cell-kinds.xlsx", 6, Amount, Money{150000}},
        {"cell-kinds.xlsx", 6, TaxRate, u"0.13"_s},
        {"header-lower.xlsx", 0, GoodsName, null},
        {"header-lower.xlsx", 1, LineNo, null},
        {"header-lower.xlsx", 2, LineNo, std::int32_t(3)},
        {"header-lower.xlsx", 2, GoodsName, u"甲"_s},
        {"header-lower.xlsx", 3, LineNo, std::int32_t(4)},
        {"header-lower.xlsx", 2, TaxClassName, u"桌"_s},
        {"header-lower.xlsx", 3, TaxClassName, null},
        {"four-columns.xlsx", 0, Quantity, u"3"_s},
        {"four-columns.xlsx", 0, Amount, null},
    };
    QString loaded;
    for (const Expect& e : expectations) {
        const QString file = QString::fromLatin1(e.file);
        if (file != loaded) {
            ui = {};
            list = {};
            Import(Fixture(file), true);
            loaded = file;
        }
        EXPECT_EQ(list.GetValue(e.line, e.column), e.value)
            << e.file << " line " << e.line << " column " << e.column << ": " << list.GetText(e.line, e.column).toStdString();
    }
}

TEST_F(ImportTest, ShowsItsChangesInOrder)
{
    Import(Fixture(u"limit-100000.01.xlsx"_s), false);
    EXPECT_EQ(view.calls.join(u' '), u"source captions output totals begin end level totals"_s);
    EXPECT_EQ(list.SourcePath, Fixture(u"limit-100000.01.xlsx"_s));
    std::vector<Kind> kinds;
    for (const auto& e : ui.events)
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::OpenDialog, Kind::Question, Kind::Information, Kind::Warning}));
}

TEST_F(ImportTest, AWorkbookThatCannotBeLoadedEndsTheImportWithTheReadersMessageAndChangesNothing)
{
    for (const QString& path : {Fixture(u"not-a-workbook.xlsx"_s), dir.filePath(u"missing.xlsx"_s)}) {
        list = {};
        list.SetLineCount(3);
        list.SetValue(0, GoodsName, u"旧"_s);
        list.SourcePath = u"/in/old.xlsx"_s;
        list.OutputPath = u"/out/a.xml"_s;
        list.TotalWithTax = 5;
        view.calls.clear();
        ui = {};
        try {
            Import(path, false);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const WorkbookLoadError& error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
        EXPECT_EQ(list.SourcePath, u"/in/old.xlsx"_s);
        EXPECT_TRUE(list.PricesIncludeTax);
        EXPECT_EQ(list.OutputPath, u"/out/a.xml"_s);
        EXPECT_EQ(list.LineCount(), 3);
        EXPECT_EQ(list.GetText(0, GoodsName), u"旧"_s);
        EXPECT_EQ(list.TotalWithTax, 5.0);
        EXPECT_TRUE(view.calls.isEmpty());
        EXPECT_TRUE(ui.texts(Kind::Question).isEmpty());
    }
}

// The tax question comes once the workbook was read; withdrawing it imports nothing.
TEST_F(ImportTest, CancellingTheTaxQuestionChangesNothing)
{
    list.SetLineCount(1);
    list.SetValue(0, GoodsName, u"旧"_s);
    list.SourcePath = u"/in/old.xlsx"_s;
    list.OutputPath = u"/out/a.xml"_s;
    list.PricesIncludeTax = false;
    list.TotalWithTax = 5;
    ui.files.push_back(Fixture(u"basic.xlsx"_s));
    ui.choices.push_back(YesNoCancel::Cancel);
    GoodsDatabase goods(databasePath);
    EXPECT_EQ(ImportSalesList(list, u"/read/folder/"_s, goods, ui, view), ImportOutcome::Cancelled);
    EXPECT_EQ(ui.texts(Kind::Question), QStringList{kQuestion});
    EXPECT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(list.LineCount(), 1);
    EXPECT_EQ(list.GetText(0, GoodsName), u"旧"_s);
    EXPECT_EQ(list.SourcePath, u"/in/old.xlsx"_s);
    EXPECT_EQ(list.OutputPath, u"/out/a.xml"_s);
    EXPECT_FALSE(list.PricesIncludeTax);
    EXPECT_EQ(list.TotalWithTax, 5.0);
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST_F(ImportTest, AFailingNameLookupIsSilent)
{
    databasePath = dir.filePath(u"no-such-database.dll"_s);
    EXPECT_EQ(Import(Fixture(u"basic.xlsx"_s), true), ImportOutcome::Imported);
    EXPECT_TRUE(IsNull(list.GetValue(0, TaxClassName)));
    EXPECT_TRUE(ui.texts(Kind::Message).isEmpty());
    EXPECT_TRUE(ui.texts(Kind::Error).isEmpty());
    EXPECT_FALSE(QFile::exists(databasePath));
}

// A sheet whose header is not on row 1 leaves null lines ahead of the goods; the invoice
// still carries every goods line, numbered from 1.
TEST_F(ImportTest, AnInvoiceFromASheetWithALowerHeaderHasAllItsGoods)
{
    Import(Fixture(u"header-lower.xlsx"_s), true);
    const QString target = dir.filePath(u"header-lower.xml"_s);
    ui.files.push_back(target);
    EXPECT_EQ(GenerateInvoiceFile(list, QString(), ui, view), GenerateOutcome::Written);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("<Sph>"), 2);
    EXPECT_TRUE(bytes.contains("<Xh>1</Xh>"));
    EXPECT_TRUE(bytes.contains("<Xh>2</Xh>"));
    EXPECT_TRUE(bytes.contains("<Spbm>1020000000000000000</Spbm>"));
}

// A rate of -1 makes the line tax a division by zero when the amounts include tax: the
// import stops with that error, keeping the lines read so far (the invoice file refuses
// the same line), and reads on normally when they exclude tax.
TEST_F(ImportTest, ARateOfMinusOneStopsATaxIncludedImport)
{
    try {
        Import(Fixture(u"rate-minus-one.xlsx"_s), true);
        ADD_FAILURE() << "no error";
    } catch (const WorkbookLoadError&) {
        ADD_FAILURE() << "reported as a load failure";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), u"Floating point division by zero"_s);
    }
    EXPECT_EQ(list.LineCount(), 2);
    EXPECT_FALSE(list.TotalWithTax.has_value());
    EXPECT_EQ(view.calls.join(u' '), u"source captions output totals begin end"_s);

    ui = {};
    list = {};
    EXPECT_EQ(Import(Fixture(u"rate-minus-one.xlsx"_s), false), ImportOutcome::Imported);
    EXPECT_EQ(list.LineCount(), 3);
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{Summary("138.99", "173.00", "-34.01")});
}

// Rows out of order in a sheet whose used range reaches the grid's last cell: the sheet is
// read whole and its stored rows taken in order, without walking the empty grid between.
TEST_F(ImportTest, ASheetReachingTheLastCellOfTheGridIsTakenByItsStoredRows)
{
    EXPECT_EQ(Import(Fixture(u"whole-grid-out-of-order.xlsx"_s), true), ImportOutcome::Imported);
    EXPECT_EQ(list.LineCount(), 2);
    EXPECT_EQ(list.GetText(0, GoodsName), u"甲"_s);
    EXPECT_EQ(list.GetText(1, GoodsName), u"乙"_s);
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{Summary("339.00", "300.00", "39.00")});
}

// Each cell that could not be taken keeps its place, so the window can mark it; only the
// amounts and rates of goods lines count as left out of the totals.
TEST_F(ImportTest, BadCellsKeepTheirPlaces)
{
    struct Expect {
        int line;
        int field;
        const char* reference;
        bool leftOut;
    };
    const struct {
        const char* file;
        std::vector<Expect> cells;
    } cases[] = {
        {"cell-kinds.xlsx",
         {{0, Amount, "F2", true}, {1, TaxRate, "G3", true}, {4, Amount, "F6", true}, {4, DeductionAmount, "M6", false},
          {5, Amount, "F7", true}}},
        // F4 lies in the row without a goods name that ends the list.
        {"bad-cells.xlsx", {{0, Amount, "F2", true}, {1, DeductionAmount, "M3", false}, {2, Amount, "F4", false}}},
        {"basic.xlsx", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui = {};
        list = {};
        ASSERT_EQ(Import(Fixture(QString::fromLatin1(c.file)), true), ImportOutcome::Imported);
        ASSERT_EQ(list.BadCells.size(), c.cells.size());
        const QStringList shown = ui.texts(Kind::Message);
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            const BadCell& cell = list.BadCells[i];
            EXPECT_EQ(cell.line, c.cells[i].line);
            EXPECT_EQ(cell.field, c.cells[i].field);
            EXPECT_EQ(cell.CellReference(), QString::fromLatin1(c.cells[i].reference));
            EXPECT_EQ(cell.leftOutOfTotals, c.cells[i].leftOut);
            EXPECT_EQ(cell.message, shown.value(qsizetype(i))); // the messages keep their text
        }
    }
    // The summary counts the one amount left out: the deduction is not summed, nor the ending row.
    ui = {};
    list = {};
    Import(Fixture(u"bad-cells.xlsx"_s), true);
    EXPECT_EQ(list.LineCount(), 2);
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{Summary("20.00", "17.70", "2.30") + LeftOut(1)});

    // The next import replaces them with its own.
    ui = {};
    Import(Fixture(u"basic.xlsx"_s), true);
    EXPECT_TRUE(list.BadCells.empty());
}

// The sheet's rows are taken as the reader decodes them, yet the user sees what a sheet
// read whole would show: rows stored out of order are taken in order, each bad cell
// reported once; a file found damaged below its goods lines is only a load failure.
TEST_F(ImportTest, RowsAreTakenAsFromTheWholeSheet)
{
    EXPECT_EQ(Import(Fixture(u"rows-out-of-order.xlsx"_s), true), ImportOutcome::Imported);
    EXPECT_EQ(list.LineCount(), 2);
    EXPECT_EQ(list.GetText(0, GoodsName), u"甲"_s);
    EXPECT_EQ(list.GetText(1, GoodsName), u"乙"_s);
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{Bad(1, 5, "String")});
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{Summary("20.00", "17.70", "2.30") + LeftOut(1)});

    ui = {};
    list = {};
    view.calls.clear();
    EXPECT_THROW(Import(Fixture(u"damaged-below-goods.xlsx"_s), true), WorkbookLoadError);
    EXPECT_EQ(list.LineCount(), 0);
    EXPECT_TRUE(ui.texts(Kind::Message).isEmpty());
    EXPECT_TRUE(ui.texts(Kind::Information).isEmpty());
    EXPECT_TRUE(ui.texts(Kind::Question).isEmpty());
    EXPECT_TRUE(view.calls.isEmpty()); // a failed load changes nothing
}
