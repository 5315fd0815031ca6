// The batch-import workbook as written: read back with our own reader and compared part by
// part with the platform's template it is a copy of.
#include "invoice/InvoiceSplit.h"
#include "invoice/SalesListView.h"
#include "output/DigitalWorkbook.h"
#include "output/DigitalWorkbookRows.h"
#include "output/GenerateDigitalWorkbook.h"
#include "output/GenerateInvoiceFile.h"
#include "output/SalesListBuilder.h"
#include "output/TemplatePackage.h"
#include "platform/ShippedFiles.h"
#include "platform/UserError.h"
#include "sheet/Workbook.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <map>
#include <sstream>

using namespace qelvano;
using namespace qelvano::testing;
using namespace Qt::StringLiterals;
using Kind = ScriptedInteraction::Kind;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TemplatePath()
{
    return QStringLiteral(QELVANO_SOURCE_DIR "/resources/templates/") + DigitalTemplateFileName();
}

// The list every workbook test writes: a discounted desk, a part with long decimals, a
// service, with the buyer's data in full.
SalesList SampleList()
{
    SalesList list = MakeSalesList({
        DeskLine(),
        {{GoodsName, u"折扣"_s}, {Amount, -13.0}, {TaxRate, u"0.13"_s}, {TaxClassCode, u"101"_s}},
        {{GoodsName, u"精密零件 <A&B>"_s}, {SpecModel, u" M-3 型"_s}, {Unit, u"个"_s}, {Quantity, u"3.333333333333333333"_s},
         {UnitPrice, u"1.23456789012345678"_s}, {Amount, 4.12}, {TaxRate, u"0.13"_s}, {TaxClassCode, u"1090101"_s}},
        {{GoodsName, u"咨询服务"_s}, {SpecModel, u"套餐_x0041_"_s}, {Unit, u"次"_s}, {Amount, 200.0},
         {TaxRate, u"0.06"_s}, {TaxClassCode, u"304020101"_s}},
    });
    InvoiceHeader& h = list.Header;
    h.FileFormat = InvoiceFileFormat::DigitalWorkbook;
    h.InvoiceSerial = u"QV20260501093000"_s;
    h.BuyerName = u"示例公司"_s;
    h.BuyerTaxNo = u"91110108MA01ABCD2X"_s;
    h.BuyerAddressPhone = u"北京市海淀区中关村大街1号 010-62345678"_s;
    h.BuyerBankAccount = u"中国工商银行北京中关村支行 0200004509014567890"_s;
    h.Remarks = u"合同号 HT-2026-001\n第二行"_s;
    h.Payee = u"张三"_s;
    h.Reviewer = u"李四"_s;
    return list;
}

DigitalWorkbookRows RowsOf(const SalesList& list)
{
    return BuildDigitalWorkbookRows(list, SplitForDigitalWorkbook(list));
}

const sheet::Worksheet& SheetNamed(const sheet::Workbook& workbook, const QString& name)
{
    for (int i = 0; i < workbook.worksheetCount(); ++i)
        if (workbook.worksheet(i).name() == name)
            return workbook.worksheet(i);
    throw UserError(u"no sheet "_s + name);
}

// Every cell with a value, as "A4=text", row by row; with `textOnly`, each must be text.
QStringList CellsOf(const sheet::Worksheet& sheet, int fromRow, bool textOnly = false)
{
    QStringList cells;
    const sheet::UsedRange range = sheet.usedRange();
    for (int r = fromRow - 1; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            const sheet::Cell& cell = sheet.cell(c, r);
            if (cell.kind == sheet::CellKind::Empty)
                continue;
            if (textOnly)
                EXPECT_EQ(cell.kind, sheet::CellKind::Text) << "row " << r + 1 << " column " << c;
            QString name;
            for (int n = c + 1; n > 0; n = (n - 1) / 26)
                name.prepend(QChar(u'A' + (n - 1) % 26));
            cells << name + QString::number(r + 1) + u'=' + cell.text;
        }
    }
    return cells;
}

// The archive's member names in order, and each member's uncompressed bytes.
std::vector<std::pair<QString, QByteArray>> Members(const QByteArray& bytes)
{
    std::vector<std::pair<QString, QByteArray>> members;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive) {
        zip_source_free(source);
        return members;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        QByteArray content(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        members.emplace_back(QString::fromUtf8(stat.name), content);
    }
    zip_discard(archive);
    return members;
}

// Each child of the worksheet part but its rows and its dimension, and the rows 1 to 3, as XML
// text: what the rewriting must leave as it was.
std::map<std::string, std::string> KeptOfWorksheet(const QByteArray& part)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(part.constData(), std::size_t(part.size()), pugi::parse_full));
    std::map<std::string, std::string> kept;
    int k = 0;
    for (pugi::xml_node child : document.document_element().children()) {
        if (std::string(child.name()) == "sheetData") {
            for (pugi::xml_node row : child.children("row")) {
                if (row.attribute("r").as_int() > 3)
                    continue;
                std::ostringstream text;
                row.print(text, "", pugi::format_raw);
                kept["row " + std::string(row.attribute("r").value())] = text.str();
            }
            continue;
        }
        std::ostringstream text;
        if (std::string(child.name()) != "dimension")
            child.print(text, "", pugi::format_raw);
        kept[std::to_string(k++) + " " + child.name()] = text.str();
    }
    return kept;
}

struct CountingView : SalesListView {
    int outputPathChanges = 0;
    void OutputPathChanged() override { ++outputPathChanges; }
};

} // namespace

TEST(DigitalWorkbook, WrittenWorkbookHoldsTheRowsAndKeepsTheTemplate)
{
    const QByteArray templateBytes = ReadAll(TemplatePath());
    ASSERT_FALSE(templateBytes.isEmpty()) << TemplatePath().toStdString();
    const QByteArray written = WriteDigitalWorkbook(templateBytes, RowsOf(SampleList()));

    const auto workbook = sheet::Workbook::LoadFromBytes(written, false);
    const auto original = sheet::Workbook::LoadFromBytes(templateBytes, false);
    const QString serial = u"QV20260501093000"_s;
    EXPECT_EQ(CellsOf(SheetNamed(*workbook, DigitalInvoiceSheetName()), 4, true),
              (QStringList{u"A4="_s + serial, u"B4=普通发票"_s, u"D4=是"_s, u"F4=示例公司"_s, u"G4=91110108MA01ABCD2X"_s,
                           u"K4=北京市海淀区中关村大街1号"_s, u"Q4=010-62345678"_s, u"R4=中国工商银行北京中关村支行"_s,
                           u"S4=0200004509014567890"_s, u"T4=展示地址、电话、开户银行及银行账号"_s,
                           u"W4=合同号 HT-2026-001\n第二行"_s, u"AL4=张三"_s, u"AM4=李四"_s}));
    EXPECT_EQ(CellsOf(SheetNamed(*workbook, DigitalDetailSheetName()), 4, true),
              (QStringList{u"A4="_s + serial, u"B4=办公桌"_s, u"C4=1010000000000000000"_s, u"D4=A1"_s, u"E4=张"_s,
                           u"F4=10"_s, u"G4=11.3"_s, u"H4=113.00"_s, u"I4=0.13"_s, u"J4=13.00"_s,
                           u"A5="_s + serial, u"B5=精密零件 <A&B>"_s, u"C5=1090101000000000000"_s, u"D5=M-3 型"_s,
                           u"E5=个"_s, u"F5=3.3333333333333"_s, u"G5=1.2345678901235"_s, u"H5=4.12"_s, u"I5=0.13"_s,
                           u"A6="_s + serial, u"B6=咨询服务"_s, u"C6=3040201010000000000"_s, u"D6=套餐_x0041_"_s, u"E6=次"_s,
                           u"H6=200.00"_s, u"I6=0.06"_s}));

    // The sheets, their order, rows 1 to 3 and the version stamp as the template has them.
    ASSERT_EQ(workbook->worksheetCount(), original->worksheetCount());
    for (int i = 0; i < original->worksheetCount(); ++i) {
        const sheet::Worksheet& sheet = workbook->worksheet(i);
        EXPECT_EQ(sheet.name(), original->worksheet(i).name());
        const bool rewritten = sheet.name() == DigitalInvoiceSheetName() || sheet.name() == DigitalDetailSheetName();
        QStringList before = CellsOf(original->worksheet(i), 1);
        QStringList after = CellsOf(sheet, 1);
        if (rewritten)
            after = after.mid(0, before.size());
        EXPECT_EQ(after, before) << sheet.name().toStdString();
    }
    EXPECT_EQ(SheetNamed(*workbook, u"excelVersion"_s).cell(0, 3).text, u"pt:20260401"_s);

    // Every part but the two worksheets byte for byte, in the template's order; in those two,
    // everything but the new rows (the drop-down lists, frozen panes, columns, merged cells).
    TemplatePackage package(templateBytes);
    const QString invoicePart = package.WorksheetPart(DigitalInvoiceSheetName());
    const QString detailPart = package.WorksheetPart(DigitalDetailSheetName());
    EXPECT_EQ(invoicePart, u"xl/worksheets/sheet1.xml"_s);
    EXPECT_EQ(detailPart, u"xl/worksheets/sheet6.xml"_s);
    const auto before = Members(templateBytes);
    const auto after = Members(written);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        if (before[i].first == invoicePart || before[i].first == detailPart) {
            const auto kept = KeptOfWorksheet(before[i].second);
            EXPECT_EQ(KeptOfWorksheet(after[i].second), kept) << before[i].first.toStdString();
            EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const auto& k) { return k.first.ends_with(" dataValidations"); }))
                << "the drop-down lists are among the parts compared";
        } else {
            EXPECT_TRUE(after[i].second == before[i].second) << before[i].first.toStdString();
        }
    }
    // The hidden code-list sheets stay hidden: workbook.xml is one of the parts compared.
    EXPECT_TRUE(before[6].first == u"xl/workbook.xml"_s && before[6].second.contains(R"(name="excelVersion" r:id="rId5" sheetId="3" state="hidden")"));

    // Each new cell is an inline string in its column's text style.
    for (const QString& part : {invoicePart, detailPart}) {
        const QByteArray xml = TemplatePackage(written).Part(part);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(xml.constData(), std::size_t(xml.size())));
        std::map<int, std::string> styles;
        for (pugi::xml_node col : document.document_element().child("cols").children("col"))
            if (col.attribute("style"))
                styles[col.attribute("min").as_int()] = col.attribute("style").value();
        int cells = 0;
        for (pugi::xml_node row : document.document_element().child("sheetData").children("row")) {
            if (row.attribute("r").as_int() <= 3)
                continue;
            for (pugi::xml_node c : row.children("c")) {
                ++cells;
                EXPECT_STREQ(c.attribute("t").value(), "inlineStr");
                int column = 0;
                for (const char* p = c.attribute("r").value(); *p >= 'A' && *p <= 'Z'; ++p)
                    column = column * 26 + (*p - 'A' + 1);
                EXPECT_EQ(c.attribute("s").value(), styles.count(column) ? styles[column] : std::string())
                    << c.attribute("r").value();
            }
        }
        EXPECT_GT(cells, 10);
        // The dimension covers the cells, from the template's notes to the last new row.
        EXPECT_STREQ(document.document_element().child("dimension").attribute("ref").value(),
                     part == invoicePart ? "A1:AM4" : "A1:N6");
    }
}

TEST(DigitalWorkbook, SeveralInvoicesOnBothSheets)
{
    SalesList list = MakeSalesList({With(DeskLine(), {{Amount, 1130.0}}), With(DeskLine(), {{Amount, 1130.0}})});
    list.Header.FileFormat = InvoiceFileFormat::DigitalWorkbook;
    list.Header.InvoiceSerial = u"S"_s;
    list.Header.BuyerName = u"甲"_s;
    list.Header.LimitIndex = 0;
    list.Header.SplitOverLimit = true;
    const QByteArray written = WriteDigitalWorkbook(ReadAll(TemplatePath()), RowsOf(list));
    const auto workbook = sheet::Workbook::LoadFromBytes(written, false);
    const sheet::Worksheet& invoices = SheetNamed(*workbook, DigitalInvoiceSheetName());
    const sheet::Worksheet& details = SheetNamed(*workbook, DigitalDetailSheetName());
    EXPECT_EQ(invoices.cell(0, 3).text, u"S-1"_s);
    EXPECT_EQ(invoices.cell(0, 4).text, u"S-2"_s);
    EXPECT_EQ(invoices.cell(5, 4).text, u"甲"_s);
    EXPECT_EQ(invoices.usedRange().lastRow, 4);
    EXPECT_EQ(details.cell(0, 3).text, u"S-1"_s);
    EXPECT_EQ(details.cell(0, 4).text, u"S-2"_s);
    EXPECT_EQ(details.cell(7, 4).text, u"1130.00"_s);
}

TEST(DigitalWorkbook, ATemplateThatIsNotThePlatformsIsRefused)
{
    const DigitalWorkbookRows rows = RowsOf(SampleList());
    const QByteArray salesTemplate = ReadAll(QStringLiteral(QELVANO_SOURCE_DIR "/resources/templates/") + TemplateFileName(true));
    ASSERT_FALSE(salesTemplate.isEmpty());
    const QByteArray filled = WriteDigitalWorkbook(ReadAll(TemplatePath()), rows);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"the sales-list template", salesTemplate},
        {"a workbook already filled", filled},
        {"not a ZIP archive", QByteArray("not a workbook")},
        {"a truncated template", ReadAll(TemplatePath()).left(100000)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(WriteDigitalWorkbook(c.bytes, rows), UserError) << c.what;
}

class GenerateDigitalWorkbookTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedInteraction ui;
    CountingView view;
};

TEST_F(GenerateDigitalWorkbookTest, WritesTheWorkbookAndTellsHowToImportIt)
{
    SalesList list = SampleList();
    list.SourcePath = u"/lists/销货清单.xlsx"_s;
    const QString target = dir.filePath(u"数电票.xlsx"_s);
    ui.files.push_back(target);
    // Through the command behind "生成开票文件", which finds the template beside the executable.
    EXPECT_EQ(GenerateInvoiceFile(list, u"/write/"_s, ui, view), GenerateOutcome::Written);
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[0].kind, Kind::SaveDialog);
    EXPECT_EQ(ui.events[0].options.proposedName, u"销货清单-数电票.xlsx"_s);
    EXPECT_EQ(ui.events[0].options.defaultExtension, u"xlsx"_s);
    EXPECT_EQ(ui.texts(Kind::Information),
              QStringList{target + u"\r\n文件导出成功！\r\n\r\n请登录电子税务局，在批量开票功能中选择导入开票，导入该.xlsx文件并开具数电发票。"_s});
    EXPECT_EQ(list.OutputPath, target);
    EXPECT_EQ(view.outputPathChanges, 1);
    EXPECT_EQ(ReadAll(target), WriteDigitalWorkbook(ReadAll(TemplatePath()), RowsOf(list)));
}

TEST_F(GenerateDigitalWorkbookTest, FailuresAreToldBeforeTheSaveDialogAndWriteNothing)
{
    const QString target = dir.filePath(u"old.xlsx"_s);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    SalesList list = SampleList();
    list.Header.InvoiceType = DigitalInvoiceType::Special;
    list.Header.BuyerTaxNo.clear();
    list.SetValue(2, GoodsName, QString(101, u'长'));
    list.SetValue(1, Amount, -1000.0);
    ui.files.push_back(target);
    EXPECT_EQ(GenerateInvoiceFile(list, QString(), ui, view), GenerateOutcome::BuildFailed);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, Kind::Error);
    const QStringList lines = ui.events[0].text.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"这份开票清单不能生成数电票批量导入文件："_s);
    EXPECT_TRUE(lines[1].startsWith(u"【纳税人识别号】开具增值税专用发票必须填写购方纳税人识别号"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"第 2 行【金额(含税)】第 2 行的折扣 1000.00 超过了上一行的金额 113.00"_s)) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(u"第 3 行【商品名称】商品名称超过100个字符"_s)) << lines[3].toStdString();
    EXPECT_EQ(ReadAll(target), QByteArray("earlier"));
    EXPECT_TRUE(list.OutputPath.isEmpty());

    // A template that cannot be read is named, after the rules and before the dialog.
    ui.events.clear();
    list = SampleList();
    EXPECT_EQ(GenerateDigitalWorkbook(list, QString(), dir.filePath(u"无此模板.xlsx"_s), ui, view),
              GenerateOutcome::BuildFailed);
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Error)[0].startsWith(u"无法使用数电票批量开票模板“"_s)) << ui.texts(Kind::Error)[0].toStdString();
    EXPECT_EQ(ui.events.size(), 1u);
}

TEST_F(GenerateDigitalWorkbookTest, AWarningIsToldAndTheWorkbookWritten)
{
    SalesList list = MakeSalesList(std::vector<LineFields>(2001, DeskLine()));
    list.Header.FileFormat = InvoiceFileFormat::DigitalWorkbook;
    list.Header.BuyerName = u"甲"_s;
    list.Header.InvoiceSerial = u"S"_s;
    const QString target = dir.filePath(u"多行.xlsx"_s);
    ui.files.push_back(target);
    EXPECT_EQ(GenerateInvoiceFile(list, QString(), ui, view), GenerateOutcome::Written);
    ASSERT_EQ(ui.texts(Kind::Warning).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Warning)[0].contains(u"有2001行商品明细，超过2000行"_s));
    const auto workbook = sheet::Workbook::Load(target);
    EXPECT_EQ(SheetNamed(*workbook, DigitalDetailSheetName()).usedRange().lastRow, 3 + 2001 - 1);
}

TEST_F(GenerateDigitalWorkbookTest, TheSalesListItselfIsNeverReplaced)
{
    const QString source = dir.filePath(u"清单.xlsx"_s);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the sales list");
    }
    SalesList list = SampleList();
    list.SourcePath = source;
    ui.files.push_back(source);
    EXPECT_EQ(GenerateInvoiceFile(list, QString(), ui, view), GenerateOutcome::WriteFailed);
    EXPECT_EQ(ReadAll(source), QByteArray("the sales list"));
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Error)[0].contains(u"就是导入的销货清单"_s));
}
