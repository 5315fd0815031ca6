// qelvano-cli cells, run as the user runs it.
#include "CliRun.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qelvano::testing;

namespace {

QString SheetFixture(const char* name)
{
    return QStringLiteral(QELVANO_FIXTURES_DIR "/sheet/") + QString::fromLatin1(name);
}

CliRun Cells(const QStringList& arguments)
{
    return RunCli(QStringList{u"cells"_s} + arguments);
}

// Every cell form of the hand-made package, one line each, in row and column order.
TEST(CellsCommand, PrintsEachCellWithItsKindAndValue)
{
    const CliRun run = Cells({SheetFixture("handmade.xlsx")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, u"表一\tA1\ttext\t甲\n"
                       u"表一\tB1\ttext\t加粗 普通\n"
                       u"表一\tC1\ttext\t東京\n"
                       u"表一\tD1\ttext\t行一\\r\\n行二_x0041_\n"
                       u"表一\tA2\ttext\t内联\n"
                       u"表一\tB2\ttext\t富文本\n"
                       u"表一\tC2\ttext\t直接文本\n"
                       u"表一\tD2\tboolean\tTRUE\n"
                       u"表一\tE2\terror\t#REF!\n"
                       u"表一\tF2\tnumber\t45352.5\n"
                       u"表一\tG2\tnumber\t1500\n"
                       u"表一\tB4\tformula-number\t2\n"
                       u"表一\tC4\tformula-text\tab\n"
                       u"表一\tD4\tformula-boolean\tFALSE\n"
                       u"表一\tE4\tformula-error\t#N/A\n"
                       u"表一\tF4\tformula-text\t\n"_s);
}

TEST(CellsCommand, JsonLinesCarryTheValueInItsOwnType)
{
    const CliRun run = Cells({SheetFixture("handmade.xlsx"), u"--json"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], uR"({"sheet":"表一","ref":"A1","kind":"text","value":"甲"})"_s);
    EXPECT_EQ(lines[3], uR"({"sheet":"表一","ref":"D1","kind":"text","value":"行一\r\n行二_x0041_"})"_s);
    EXPECT_EQ(lines[7], uR"({"sheet":"表一","ref":"D2","kind":"boolean","value":true})"_s);
    EXPECT_EQ(lines[8], uR"({"sheet":"表一","ref":"E2","kind":"error","value":"#REF!"})"_s);
    EXPECT_EQ(lines[9], uR"({"sheet":"表一","ref":"F2","kind":"number","value":45352.5})"_s);
    EXPECT_EQ(lines[13], uR"({"sheet":"表一","ref":"D4","kind":"formula-boolean","value":false})"_s);
    for (const QString& line : lines) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_EQ(document.object().keys(), (QStringList{u"kind"_s, u"ref"_s, u"sheet"_s, u"value"_s}));
    }
}

TEST(CellsCommand, FirstWorksheetByDefaultEverySheetOnRequest)
{
    const QString workbook = SheetFixture("kinds-xlsxwriter.xlsx");
    const CliRun first = Cells({workbook});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.out.startsWith(u"销货清单\tA3\ttext\t商品名称\n"_s)) << first.out.toStdString();
    EXPECT_FALSE(first.out.contains(u"其他"_s));

    const CliRun all = Cells({workbook, u"--all-sheets"_s});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_TRUE(all.out.startsWith(first.out));
    EXPECT_TRUE(all.out.endsWith(u"其他\tA1\ttext\t不应读取\n其他\tB1\tnumber\t42\n"_s)) << all.out.toStdString();
}

TEST(CellsCommand, ExitStatusTwoForUsageAndUnreadableFiles)
{
    const struct {
        const char* what;
        QStringList arguments;
        QString stderrHas;
    } cases[] = {
        {"damaged", {SheetFixture("bad/malformed.xlsx")}, u"malformed.xlsx"_s},
        {"not a workbook", {SheetFixture("bad/text.xlsx")}, u"text.xlsx"_s},
        {"missing", {SheetFixture("no-such.xlsx")}, u"no-such.xlsx"_s},
        {"no workbook", {}, u"WORKBOOK"_s},
        {"two workbooks", {SheetFixture("handmade.xlsx"), SheetFixture("handmade.xlsx")}, u"WORKBOOK"_s},
        {"unknown option", {SheetFixture("handmade.xlsx"), u"--csv"_s}, u"csv"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = Cells(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.contains(c.stderrHas)) << run.err.toStdString();
    }
    const CliRun help = Cells({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(u"--all-sheets"_s) && help.out.contains(u"--json"_s));
}

} // namespace
