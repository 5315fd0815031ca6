#include "CliRun.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qelvano::testing;

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/") + QString::fromLatin1(name);
}

} // namespace

// The workbook's lines each show one finding (the second none); the code table is the
// shipped one beside the program.
TEST(CheckCommand, PrintsEveryFindingOfEveryLine)
{
    const CliRun run = RunCli({u"check"_s, Fixture("check-findings.xlsx"), u"--tax-excluded"_s,
                               u"--buyer-name"_s, u"甲公司"_s});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out,
              u"1\t数量\t错误\t数量“两箱”不是数字\n"
              "3\t税收分类编码\t错误\t税收分类编码“1010101000000000000”（谷物）是汇总项，不能用于开票\n"
              "4\t金额(不含税)\t警告\t数量×单价为30，与金额31相差超过0.01\n"
              "5\t税收分类编码\t错误\t税收分类编码“10A”只能由数字组成\n"
              "6\t税收分类编码\t错误\t税收分类编码“9990000000000000000”不在税收分类编码表中\n"
              "7\t税率\t错误\t税率1.5不在0到1之间\n"
              "8\t税收分类编码\t错误\t开票清单的第 8 行未填写【税收分类编码】，请在Excel表中填好后再导入！\n"
              "9\t税率\t警告\t税率13%不是税收分类编码“1010101020000000000”（小麦）的税率（9%）\n"_s);
}

// With the digital format the platform's rules follow the list's own findings; a field the
// list's check already found wrong is not told twice.
TEST(CheckCommand, FormatDigitalAddsThePlatformsRules)
{
    const CliRun special = RunCli({u"check"_s, Fixture("digital.xlsx"), u"--tax-included"_s, u"--buyer-name"_s,
                                   u"甲公司"_s, u"--format"_s, u"digital"_s, u"--invoice-type"_s, u"special"_s});
    EXPECT_EQ(special.exitCode, 1) << special.err.toStdString();
    EXPECT_TRUE(special.out.startsWith(u"-\t纳税人识别号\t错误\t开具增值税专用发票必须填写购方纳税人识别号\n"_s))
        << special.out.toStdString();
    const CliRun plain = RunCli({u"check"_s, Fixture("digital.xlsx"), u"--tax-included"_s, u"--buyer-name"_s, u"甲公司"_s,
                                 u"--invoice-type"_s, u"special"_s});
    EXPECT_EQ(plain.exitCode, 2) << "the invoice type belongs to the digital format";

    const CliRun rate = RunCli({u"check"_s, Fixture("check-findings.xlsx"), u"--tax-excluded"_s, u"--buyer-name"_s,
                                u"甲公司"_s, u"--format"_s, u"digital"_s});
    EXPECT_EQ(rate.out.count(u"7\t税率\t错误"_s), 1) << rate.out.toStdString();
    EXPECT_EQ(rate.out.count(u"8\t税收分类编码\t错误"_s), 1) << rate.out.toStdString();
}

TEST(CheckCommand, ExitStatusTellsTheWorstFinding)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString out;
        QString errHas;
    };
    const Case cases[] = {
        {"nothing found", {Fixture("check-clean.xlsx"), u"--tax-included"_s, u"--buyer-name"_s, u"甲公司"_s,
                           u"--buyer-tax-no"_s, u"91350100M000100Y43"_s}, 0, QString(), QString()},
        {"warnings only", {Fixture("check-clean.xlsx"), u"--tax-included"_s, u"--buyer-tax-no"_s, u"91350100M000100Y44"_s},
         3,
         u"-\t购方名称\t警告\t未填写购方名称\n"
         "-\t纳税人识别号\t警告\t购方纳税人识别号“91350100M000100Y44”不是有效的统一社会信用代码（校验码不对），请核对\n"_s,
         QString()},
        {"over the limit", {Fixture("limit-100000.01.xlsx"), u"--tax-excluded"_s, u"--buyer-name"_s, u"甲"_s}, 1,
         u"-\t不含税金额\t警告\t请注意，这张发票的金额合计数超过了设置的发票开票限额【十万】!\n"
         "1\t税收分类编码\t错误\t税收分类编码“1010000000000000000”（农、林、牧、渔业类产品）是汇总项，不能用于开票\n"_s,
         QString()},
        {"not a workbook", {Fixture("not-a-workbook.xlsx"), u"--tax-excluded"_s}, 2, QString(), u"not-a-workbook.xlsx"_s},
        {"no code table", {Fixture("check-clean.xlsx"), u"--tax-excluded"_s, u"--database"_s, dir.filePath(u"none.dll"_s)},
         2, QString(), u"none.dll"_s},
        {"no tax choice", {Fixture("check-clean.xlsx")}, 2, QString(), u"--tax-included"_s},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(QStringList{u"check"_s} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_TRUE(run.err.contains(c.errHas)) << c.what << "\n" << run.err.toStdString();
    }
}

TEST(CheckCommand, PolicyColumnsAreCheckedWhenTheFileWouldCarryThem)
{
    const QStringList arguments{u"check"_s, Fixture("policy-findings.xlsx"), u"--tax-included"_s, u"--buyer-name"_s,
                                u"甲公司"_s};
    const CliRun with = RunCli(arguments + QStringList{u"--policy-columns"_s});
    EXPECT_EQ(with.exitCode, 1) << with.err.toStdString();
    const QString rateWarning = u"\t税率\t警告\t税率0%不是税收分类编码“1010112010000000000”（萝卜等根菜类蔬菜）的税率（9%）\n"_s;
    EXPECT_EQ(with.out,
              u"3\t是否使用优惠政策\t错误\t是否使用优惠政策“Y”应为0（不使用）或1（使用）\n"_s
              + u"4"_s + rateWarning
              + u"4\t零税率标识\t警告\t税率为0，但未填写零税率标识（0 出口零税率、1 免税、2 不征税、3 普通零税率）\n"
                "5\t差额税计算扣除额\t错误\t差额税计算扣除额100.01大于该行的含税金额100.00\n"_s
              + u"6"_s + rateWarning
              + u"6\t零税率标识\t错误\t零税率标识“免税”应为空，或0（出口零税率）、1（免税）、2（不征税）、3（普通零税率）之一\n"_s);

    // Not written: the policy values are no error, and it is said once that they are left out.
    const CliRun without = RunCli(arguments);
    EXPECT_EQ(without.exitCode, 3) << without.out.toStdString();
    EXPECT_TRUE(without.out.startsWith(u"1"_s + rateWarning
                                       + u"1\t是否使用优惠政策\t警告\t清单填写了优惠政策信息，但开票设置中未勾选“写入优惠政策信息”"_s))
        << without.out.toStdString();
    EXPECT_EQ(without.out.count(u"写入优惠政策信息"_s), 1);

    const CliRun clean = RunCli({u"check"_s, Fixture("policy-clean.xlsx"), u"--tax-included"_s, u"--buyer-name"_s,
                                 u"甲公司"_s, u"--policy-columns"_s});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
}

// The shipped code table beside the program.
TEST(CodesCommand, SearchesTheShippedTable)
{
    const CliRun wheat = RunCli({u"codes"_s, u"search"_s, u"小麦"_s});
    EXPECT_EQ(wheat.exitCode, 0) << wheat.err.toStdString();
    EXPECT_TRUE(wheat.out.startsWith(u"1010101020000000000\t小麦\t9%\t"_s)) << wheat.out.toStdString();

    const CliRun oneCharacter = RunCli({u"codes"_s, u"search"_s, u"茶"_s, u"--limit"_s, u"3"_s});
    EXPECT_EQ(oneCharacter.exitCode, 0) << oneCharacter.err.toStdString();
    EXPECT_EQ(oneCharacter.out.count(u'\n'), 3) << oneCharacter.out.toStdString();

    const CliRun code = RunCli({u"codes"_s, u"search"_s, u"3040201010000000000"_s});
    EXPECT_EQ(code.exitCode, 0);
    EXPECT_EQ(code.out.section(u'\t', 0, 2), u"3040201010000000000\t软件开发服务\t6%"_s);
    EXPECT_EQ(code.out.count(u'\n'), 1);

    EXPECT_EQ(RunCli({u"codes"_s, u"search"_s, u"没有这种东西的编码"_s}).exitCode, 1);
    EXPECT_EQ(RunCli({u"codes"_s, u"search"_s}).exitCode, 2);
    EXPECT_EQ(RunCli({u"codes"_s, u"search"_s, u"小麦"_s, u"--limit"_s, u"0"_s}).exitCode, 2);
}
