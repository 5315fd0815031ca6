#include "CliRun.h"
#include "support/GoodsDatabaseFile.h"
#include "sheet/Workbook.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qelvano::testing;

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/") + QString::fromLatin1(name);
}

CliRun Convert(const QStringList& arguments)
{
    return RunCli(QStringList{u"convert"_s} + arguments);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kSummary = u"本开票清单合计数\n\n　含税金额合计：225.35\n不含税金额合计：196.40\n　　　税额合计：28.95\n"_s;

} // namespace

TEST(ConvertCommand, ExitStatusTellsWhetherTheFileWasWritten)
{
    struct Case {
        const char* what;
        QStringList arguments; // OUTPUT is added as "-o <temp>/out.xml"
        int exitCode;
        QStringList stdoutHas;
        QStringList stderrHas;
    };
    const Case cases[] = {
        {"written", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--buyer-name"_s, u"甲公司"_s}, 0,
         {kSummary, u"文件导出成功！\n\n请在开票软件中导入该.xml文件并开具发票。"_s}, {}},
        {"over the limit is still written", {Fixture("limit-100000.01.xlsx"), u"--tax-excluded"_s}, 0, {},
         {u"请注意，这张发票的金额合计数超过了设置的发票开票限额【十万】!\n"_s}},
        {"limit index chosen", {Fixture("limit-100000.xlsx"), u"--tax-excluded"_s, u"--limit-index"_s, u"0"_s}, 0, {},
         {u"【一千】!\n"_s}},
        {"cell messages, then the build fails", {Fixture("cell-kinds.xlsx"), u"--tax-included"_s}, 1,
         {u"税额合计：0.00"_s},
         {u"第1行第5列数据格式错误，请参照模板填写开票清单表格。（String）\n"
          "第2行第6列数据格式错误，请参照模板填写开票清单表格。（String）\n"_s,
          u"第6行第5列数据格式错误，请参照模板填写开票清单表格。（Float）\n"_s,
          u"Could not convert variant of type (Null) into type (String)\n"_s}},
        {"no data row", {Fixture("header-only.xlsx"), u"--tax-excluded"_s}, 1, {},
         {u"请先导入按照模板格式填写的销货清单（Excel表格）！\n"_s}},
        {"not a workbook", {Fixture("not-a-workbook.xlsx"), u"--tax-excluded"_s}, 2, {}, {u"not-a-workbook.xlsx"_s}},
        {"missing workbook", {Fixture("no-such-file.xlsx"), u"--tax-excluded"_s}, 2, {}, {}},
        {"no tax answer", {Fixture("basic.xlsx")}, 2, {}, {u"--tax-included"_s}},
        {"both tax answers", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--tax-excluded"_s}, 2, {}, {}},
        {"two workbooks", {Fixture("basic.xlsx"), Fixture("basic.xls"), u"--tax-included"_s}, 2, {}, {}},
        {"unknown option", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--colour"_s}, 2, {}, {u"colour"_s}},
        {"limit index out of range", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--limit-index"_s, u"5"_s}, 2, {}, {}},
        {"reviewer too long", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--reviewer"_s, u"欧阳文忠公"_s}, 2, {},
         {u"--reviewer"_s}},
        {"split over the limit", {Fixture("limit-100000.01.xlsx"), u"--tax-excluded"_s, u"--split"_s}, 0,
         {u"本开票清单拆分为 2 张发票：\n"
          "第1张：第1行（拆分第1/2部分），含税金额 113000.00，不含税金额 100000.00，税额 13000.00\n"
          "第2张：第1行（拆分第2/2部分），含税金额 0.01，不含税金额 0.01，税额 0.00\n"_s},
         {u"【十万】!\n"_s}},
        {"split by whole units", {Fixture("split-units.xlsx"), u"--tax-included"_s, u"--split"_s, u"--limit-index"_s,
                                  u"0"_s}, 0,
         {u"拆分为 3 张发票"_s, u"第3张：第1行（拆分第3/3部分）至第2行，含税金额 1017.00，不含税金额 900.00，税额 117.00\n"_s}, {}},
        {"split by the cap alone", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--split"_s, u"--max-lines"_s, u"2"_s},
         0, {kSummary, u"拆分为 2 张发票"_s, u"第2张：第3行，"_s}, {}},
        {"cap without split changes nothing", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--max-lines"_s, u"1"_s},
         0, {kSummary}, {}},
        {"price over the limit", {Fixture("price-over-limit.xlsx"), u"--tax-included"_s, u"--split"_s,
                                  u"--limit-index"_s, u"0"_s}, 1, {},
         {u"开票清单的第 2 行的单价（不含税）超过了开票限额【一千】"_s}},
        {"max lines not a number", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--split"_s, u"--max-lines"_s, u"x"_s},
         2, {}, {u"--max-lines"_s}},
        {"max lines negative", {Fixture("basic.xlsx"), u"--tax-included"_s, u"--split"_s, u"--max-lines"_s, u"-1"_s},
         2, {}, {u"--max-lines"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString output = dir.filePath(u"out.xml"_s);
        const CliRun run = Convert(c.arguments + QStringList{u"-o"_s, output});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        for (const QString& text : c.stdoutHas)
            EXPECT_TRUE(run.out.contains(text)) << run.out.toStdString();
        for (const QString& text : c.stderrHas)
            EXPECT_TRUE(run.err.contains(text)) << run.err.toStdString();
        EXPECT_EQ(QFile::exists(output), c.exitCode == 0);
    }
}

TEST(ConvertCommand, WritesTheSameFileAsTheWindowAndKeepsAnEarlierOneOnFailure)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(u"清单.xml"_s);
    const CliRun written = Convert({Fixture("header-lower.xlsx"), u"--tax-included"_s, u"-o"_s, output,
                                 u"--code-version"_s, u"33.0"_s, u"--payee"_s, u"李四"_s});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QByteArray bytes = ReadAll(output);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Kp>\r\n"));
    EXPECT_EQ(bytes.count("<Sph>"), 2);
    EXPECT_TRUE(bytes.contains("<Spbmbbh>33.0</Spbmbbh>"));
    EXPECT_TRUE(bytes.contains("<Skr>\xc0\xee\xcb\xc4</Skr>")); // 李四 in GBK
    EXPECT_TRUE(bytes.contains("<Je>8.84955752212389381</Je>"));

    const CliRun failed = Convert({Fixture("cell-kinds.xlsx"), u"--tax-included"_s, u"-o"_s, output});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(ReadAll(output), bytes);
}

TEST(ConvertCommand, PolicyColumnsOnlyWhenAskedFor)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(u"policy.xml"_s);
    const QStringList arguments{Fixture("policy-clean.xlsx"), u"--tax-included"_s, u"-o"_s, output};

    ASSERT_EQ(Convert(arguments).exitCode, 0);
    const QByteArray without = ReadAll(output);
    EXPECT_EQ(without.count("<Syyhzcbz>0</Syyhzcbz>"), 2);
    EXPECT_EQ(without.count("<Kce>0</Kce>"), 2);
    EXPECT_EQ(without.count("<Lslbz></Lslbz>"), 2);

    const CliRun run = Convert(arguments + QStringList{u"--policy-columns"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray with = ReadAll(output);
    // 萝卜: tax-exempt under a policy; 旅游服务: 800 deducted from its 1,060 with tax.
    const auto elements = [](std::initializer_list<const char*> texts) {
        QByteArrayList list;
        for (const char* text : texts)
            list << QByteArray(text);
        return list.join("\r\n            "); // the depth of a goods line's elements
    };
    EXPECT_TRUE(with.contains(elements({"<Syyhzcbz>1</Syyhzcbz>", "<Kce>0</Kce>", "<Lslbz>1</Lslbz>",
                                        "<Yhzcsm>\xc3\xe2\xcb\xb0</Yhzcsm>"}))); // 免税 in GBK
    EXPECT_TRUE(with.contains(elements({"<Syyhzcbz>0</Syyhzcbz>", "<Kce>800</Kce>", "<Lslbz></Lslbz>",
                                        "<Yhzcsm></Yhzcsm>"})));
    // Everything else as without the option.
    QByteArray withoutPolicy = with;
    withoutPolicy.replace("<Syyhzcbz>1</Syyhzcbz>", "<Syyhzcbz>0</Syyhzcbz>")
        .replace("<Kce>800</Kce>", "<Kce>0</Kce>")
        .replace("<Lslbz>1</Lslbz>", "<Lslbz></Lslbz>")
        .replace("<Yhzcsm>\xc3\xe2\xcb\xb0</Yhzcsm>", "<Yhzcsm></Yhzcsm>");
    EXPECT_EQ(withoutPolicy, without);

    // A flag the invoicing software does not know stops the file.
    const CliRun bad = Convert({Fixture("policy-findings.xlsx"), u"--tax-included"_s, u"-o"_s, output,
                                u"--policy-columns"_s});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(u"是否使用优惠政策“Y”应为0（不使用）或1（使用）"_s)) << bad.err.toStdString();
    EXPECT_EQ(ReadAll(output), with);
}

// --remarks fills Bz in GBK within the field's limit; without it Bz stays empty, as before.
TEST(ConvertCommand, RemarksGoIntoBz)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(u"a.xml"_s);
    const QStringList base{Fixture("header-lower.xlsx"), u"--tax-included"_s, u"-o"_s, output};
    ASSERT_EQ(Convert(base).exitCode, 0);
    const QByteArray plain = ReadAll(output);
    EXPECT_TRUE(plain.contains("<Bz></Bz>"));

    const CliRun with = Convert(base + QStringList{u"--remarks"_s, u"合同 A&B"_s});
    ASSERT_EQ(with.exitCode, 0) << with.err.toStdString();
    QByteArray expected = plain;
    expected.replace("<Bz></Bz>", "<Bz>\xba\xcf\xcd\xac A&amp;B</Bz>"); // 合同 in GBK
    EXPECT_EQ(ReadAll(output), expected);

    // 116 Chinese characters are 232 bytes: refused, the earlier file kept.
    const CliRun tooLong = Convert(base + QStringList{u"--remarks"_s, QString(116, u'备')});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_TRUE(tooLong.err.contains(u"--remarks"_s)) << tooLong.err.toStdString();
    EXPECT_EQ(ReadAll(output), expected);
    EXPECT_EQ(Convert(base + QStringList{u"--remarks"_s, QString(115, u'备')}).exitCode, 0);
}

TEST(ConvertCommand, HelpIsInChineseAndEnglish)
{
    const CliRun run = Convert({u"--help"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(u"用法 / Usage:"_s));
    EXPECT_TRUE(run.out.contains(u"--tax-included"_s));
    EXPECT_TRUE(run.out.contains(u"退出状态 / Exit status:"_s));
}

TEST(ConvertCommand, AssignCodesFillsMissingCodesFromTheCatalogue)
{
    // The sample list has six lines without a code; the catalogue knows them all.
    QTemporaryDir dir;
    const QString database = dir.filePath(u"data.dll"_s);
    qelvano::testing::CreateGoodsDatabase(database);
    std::vector<qelvano::GoodsRecord> goods;
    for (const char16_t* name : {u"文件柜", u"A4复印纸", u"笔记本电脑", u"硒鼓", u"会议桌", u"档案盒"})
        goods.push_back(qelvano::testing::Goods({u"G"_s, QString::fromUtf16(name), {}, {}, u"0.13"_s, {}, {}, {},
                                                 {}, {}, {}, u"1060201990000000000"_s}));
    qelvano::testing::InsertGoods(database, "qyspbm", goods);
    const QString sample = QStringLiteral(QELVANO_FIXTURES_DIR "/app/sample.xlsx");
    const QString output = dir.filePath(u"a.xml"_s);

    const CliRun without = Convert({sample, u"--tax-included"_s, u"-o"_s, output, u"--database"_s, database});
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.err.contains(u"开票清单的第 3 行未填写【税收分类编码】"_s)) << without.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));

    const CliRun with = Convert({sample, u"--tax-included"_s, u"--assign-codes"_s, u"-o"_s, output, u"--database"_s,
                                 database});
    EXPECT_EQ(with.exitCode, 0) << with.err.toStdString();
    EXPECT_EQ(ReadAll(output).count("<Spbm>1060201990000000000</Spbm>"), 6);

    // A catalogue that cannot be read: the message, no file.
    const CliRun broken = Convert({sample, u"--tax-included"_s, u"--assign-codes"_s, u"-o"_s,
                                   dir.filePath(u"b.xml"_s), u"--database"_s, dir.filePath(u"none.dll"_s)});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_FALSE(broken.err.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"b.xml"_s)));
}

// An output that names the workbook or the catalogue, however spelt, is refused before
// anything is read or written.
TEST(ConvertCommand, RefusesToWriteOverTheWorkbookOrTheCatalogue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_s));
    const QString workbook = dir.filePath(u"清单.xlsx"_s);
    ASSERT_TRUE(QFile::copy(Fixture("basic.xlsx"), workbook));
    const QString database = dir.filePath(u"data.dll"_s);
    CreateGoodsDatabase(database);
#ifndef Q_OS_WIN // a Windows shortcut is a file of its own, not a link the system follows
    ASSERT_TRUE(QFile::link(workbook, dir.filePath(u"link.xlsx"_s)));
#endif
    const QByteArray workbookBytes = ReadAll(workbook), databaseBytes = ReadAll(database);

    struct Case {
        const char* what;
        QString output;
        const char* names; // "清单" or "商品库"
    };
    const Case cases[] = {
        {"the workbook", workbook, "销货清单"},
        {"the workbook through ..", dir.filePath(u"sub/../清单.xlsx"_s), "销货清单"},
#ifndef Q_OS_WIN
        {"the workbook through a link", dir.filePath(u"link.xlsx"_s), "销货清单"},
#else
        {"the workbook in other letter case", workbook.toUpper(), "销货清单"},
#endif
        {"the workbook relative", u"清单.xlsx"_s, "销货清单"},
        {"the catalogue", database, "商品库"},
        {"the catalogue through ..", dir.filePath(u"sub/../data.dll"_s), "商品库"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(QELVANO_BIN_DIR "/qelvano-cli"),
                      {u"convert"_s, workbook, u"-o"_s, c.output, u"--tax-included"_s, u"--database"_s, database});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.names))) << err.toStdString();
        EXPECT_EQ(ReadAll(workbook), workbookBytes);
        EXPECT_EQ(ReadAll(database), databaseBytes);
    }

    // A different file in the same folder is written.
    const CliRun run = Convert({workbook, u"-o"_s, dir.filePath(u"清单.xml"_s), u"--tax-included"_s, u"--database"_s, database});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST(ConvertCommand, FormatDigitalWritesThePlatformsWorkbook)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(u"数电票.xlsx"_s);
    const CliRun run = Convert({Fixture("digital.xlsx"), u"--tax-included"_s, u"-o"_s, output, u"--format"_s,
                                u"digital"_s, u"--invoice-type"_s, u"special"_s, u"--serial"_s, u"QV2026-A"_s,
                                u"--buyer-name"_s, u"甲公司"_s, u"--buyer-tax-no"_s, u"91110108MA01ABCD2X"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"文件导出成功！\n\n请登录电子税务局"_s)) << run.out.toStdString();
    const QByteArray bytes = ReadAll(output);
    EXPECT_TRUE(bytes.startsWith("PK"));
    // The rows themselves are read back in the output tests and by openpyxl; here the options.
    EXPECT_TRUE(bytes.size() > 600000) << "a copy of the template";

    // Without a serial, "QV" and the date and time.
    const CliRun serial = Convert({Fixture("digital.xlsx"), u"--tax-included"_s, u"-o"_s, output, u"--format"_s,
                                   u"digital"_s, u"--buyer-name"_s, u"甲公司"_s});
    EXPECT_EQ(serial.exitCode, 0) << serial.err.toStdString();
}

TEST(ConvertCommand, FormatDigitalWithSplittingNumbersTheSerials)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(u"拆分.xlsx"_s);
    const CliRun run = Convert({Fixture("digital.xlsx"), u"--tax-included"_s, u"-o"_s, output, u"--format"_s,
                                u"digital"_s, u"--serial"_s, u"S"_s, u"--buyer-name"_s, u"甲公司"_s, u"--split"_s,
                                u"--max-lines"_s, u"2"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"本开票清单拆分为 3 张发票"_s)) << run.out.toStdString();
    const auto workbook = qelvano::sheet::Workbook::Load(output);
    QStringList invoices, details;
    for (int i = 0; i < workbook->worksheetCount(); ++i) {
        const auto& sheet = workbook->worksheet(i);
        QStringList* serials = sheet.name() == u"1-发票基本信息" ? &invoices : sheet.name() == u"2-发票明细信息" ? &details : nullptr;
        for (int r = 3; serials && r <= sheet.usedRange().lastRow; ++r)
            *serials << sheet.cell(0, r).text + u' ' + sheet.cell(1, r).text;
    }
    EXPECT_EQ(invoices, (QStringList{u"S-1 普通发票"_s, u"S-2 普通发票"_s, u"S-3 普通发票"_s}));
    // The desk and its discount stay together, as one row.
    EXPECT_EQ(details, (QStringList{u"S-1 办公桌"_s, u"S-2 精密零件"_s, u"S-2 咨询服务"_s, u"S-3 小麦"_s}));
}

TEST(ConvertCommand, FormatXmlIsTheDefaultAndWritesTodaysFile)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain.xml"_s);
    const QString xml = dir.filePath(u"xml.xml"_s);
    ASSERT_EQ(Convert({Fixture("split-units.xlsx"), u"--tax-included"_s, u"-o"_s, plain, u"--split"_s, u"--limit-index"_s,
                       u"0"_s}).exitCode, 0);
    ASSERT_EQ(Convert({Fixture("split-units.xlsx"), u"--tax-included"_s, u"-o"_s, xml, u"--split"_s, u"--limit-index"_s,
                       u"0"_s, u"--format"_s, u"xml"_s}).exitCode, 0);
    EXPECT_FALSE(ReadAll(plain).isEmpty());
    EXPECT_EQ(ReadAll(xml), ReadAll(plain));
}

TEST(ConvertCommand, FormatOptionsAreChecked)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString stderrHas;
    };
    const Case cases[] = {
        {"unknown format", {u"--format"_s, u"pdf"_s}, 2, u"--format"_s},
        {"unknown invoice type", {u"--format"_s, u"digital"_s, u"--invoice-type"_s, u"vat"_s}, 2, u"--invoice-type"_s},
        {"serial of 21 characters", {u"--format"_s, u"digital"_s, u"--serial"_s, QString(21, u'Q')}, 2, u"--serial"_s},
        {"invoice type without the digital format", {u"--invoice-type"_s, u"special"_s}, 2, u"--format digital"_s},
        {"a rule broken: special invoice without tax number",
         {u"--format"_s, u"digital"_s, u"--invoice-type"_s, u"special"_s}, 1,
         u"【纳税人识别号】开具增值税专用发票必须填写购方纳税人识别号"_s},
    };
    const QString output = dir.filePath(u"out.xlsx"_s);
    for (const Case& c : cases) {
        const CliRun run = Convert(QStringList{Fixture("digital.xlsx"), u"--tax-included"_s, u"-o"_s, output,
                                               u"--buyer-name"_s, u"甲"_s} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.stderrHas)) << c.what << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << c.what;
    }
}
