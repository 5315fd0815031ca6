// The goods commands shared by the window and the command-line companion: loading a goods
// export file for review, saving the staged goods, listing the catalogue, and assigning
// tax classification codes to sales-list lines.
#include "goods/CatalogueListing.h"
#include "goods/CodeAssignment.h"
#include "goods/DatabaseError.h"
#include "goods/GoodsDatabase.h"
#include "goods/GoodsImport.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/Gbk.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"
#include "support/TempHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

class GoodsCommandsTest : public ::testing::Test {
protected:
    GoodsCommandsTest() { CreateGoodsDatabase(databasePath); }

    QString goodsFile(const QStringList& goodsLines)
    {
        QString text = u"{商品编码}\"~\"\n编码~名称\n说明\n"_s + goodsLines.join(u'\n');
        WriteFile(goodsPath, EncodeGbk(text));
        return goodsPath;
    }
    QStringList catalogueNames()
    {
        QStringList names;
        for (const CatalogueRow& row : ListCatalogueRows(database))
            names << row[2];
        return names;
    }

    QTemporaryDir dir;
    QString databasePath = dir.filePath(u"data.dll"_s);
    QString goodsPath = dir.filePath(u"goods.txt"_s);
    GoodsDatabase database{databasePath};
    ScriptedInteraction ui;
};

TEST_F(GoodsCommandsTest, LoadingReadsTheFileAndLeavesTheDatabaseAlone)
{
    InsertGoods(databasePath, "ls_qyspbm", {Goods({u"old"_s, u"旧的"_s})});
    GoodsFileLoad load = LoadGoodsFile(goodsFile({u"001~钢笔~GB~~0.13"_s, u"002~铅笔"_s}));
    ASSERT_TRUE(load.FileAccepted());
    ASSERT_EQ(load.rows.size(), 2u);
    EXPECT_EQ(load.rows[1].text(GoodsRecord::MC), u"铅笔"_s);
    EXPECT_FALSE(load.rows[1].present(GoodsRecord::JM));
    EXPECT_EQ(QueryRows(databasePath, u"select MC from ls_qyspbm"_s).size(), 1u); // staged only when saved
    ReportGoodsFileLoad(load, ui);
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(GoodsCommandsTest, LoadingReportsEachOutcome)
{
    // Rejected: the format message in a plain box.
    WriteFile(goodsPath, "plain text");
    GoodsFileLoad rejected = LoadGoodsFile(goodsPath);
    EXPECT_EQ(rejected.outcome, GoodsFileLoad::Outcome::Rejected);
    ReportGoodsFileLoad(rejected, ui);
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{u"文件格式不正确，请检查是否是开票软件中导出的自定义商品文件！"_s});

    // Unreadable: the error in an error box.
    GoodsFileLoad unreadable = LoadGoodsFile(dir.filePath(u"missing.txt"_s));
    EXPECT_EQ(unreadable.outcome, GoodsFileLoad::Outcome::Unreadable);
    ReportGoodsFileLoad(unreadable, ui);
    EXPECT_EQ(ui.texts(Kind::Error).size(), 1);

    // A line with more than 17 fields: the goods before it are kept, then its error.
    ui.events.clear();
    GoodsFileLoad tooMany = LoadGoodsFile(goodsFile({u"001~钢笔"_s, QStringList(18, u"x"_s).join(u'~'), u"003~后"_s}));
    ASSERT_TRUE(tooMany.FileAccepted());
    EXPECT_EQ(tooMany.rows.size(), 1u);
    ASSERT_TRUE(tooMany.fileError.has_value());
    ReportGoodsFileLoad(tooMany, ui);
    EXPECT_EQ(ui.texts(Kind::Error).size(), 1);
}

TEST_F(GoodsCommandsTest, SavingAsksThenMergesAndConfirms)
{
    InsertGoods(databasePath, "qyspbm", {Goods({u"009"_s, u"钢笔"_s, {}, {}, u"0.13"_s})});
    const GoodsFileLoad load = LoadGoodsFile(goodsFile({u"001~钢笔~~~0.17"_s, u"002~铅笔~~~0.13"_s}));

    EXPECT_FALSE(SaveGoods(database, load.rows, true, ui)); // No
    EXPECT_EQ(catalogueNames(), QStringList{u"钢笔"_s});

    ui.answers = {true};
    EXPECT_TRUE(SaveGoods(database, load.rows, false, ui));
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{u"保存成功!"_s});
    auto rows = ListCatalogueRows(database);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CatalogueRow{u"1"_s, u"002"_s, u"铅笔"_s, QString(), QString(), u"0.13"_s}));
    EXPECT_EQ(rows[1][1], u"009"_s); // kept: saved without overwrite

    ui.answers = {true};
    EXPECT_TRUE(SaveGoods(database, load.rows, true, ui));
    rows = ListCatalogueRows(database);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], u"001"_s); // replaced by the file's goods
    EXPECT_EQ(rows[0][5], u"0.17"_s);

    ExecuteSql(databasePath, u"drop table qyspbm"_s);
    ui.events.clear();
    ui.answers = {true};
    EXPECT_FALSE(SaveGoods(database, load.rows, true, ui));
    EXPECT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Message).isEmpty());
    EXPECT_THROW(ListCatalogueRows(database), DatabaseError);
}

// Another import between loading a file and saving it (a second window, qelvano-cli) used
// to leave its own goods in the staging table for this save: the save now writes the goods
// it loaded, and the other import's goods stay in the catalogue too.
TEST_F(GoodsCommandsTest, AnImportBetweenLoadingAndSavingChangesNothingOfTheSave)
{
    const GoodsFileLoad load = LoadGoodsFile(goodsFile({u"001~钢笔~~~0.13"_s, u"002~铅笔~~~0.13"_s}));
    GoodsDatabase elsewhere(databasePath);
    elsewhere.ImportGoods({Goods({u"101"_s, u"尺子"_s, {}, {}, u"0.13"_s})}, true);

    ui.answers = {true};
    EXPECT_TRUE(SaveGoods(database, load.rows, true, ui));
    EXPECT_EQ(catalogueNames(), (QStringList{u"钢笔"_s, u"铅笔"_s, u"尺子"_s}));
    EXPECT_EQ(QueryRows(databasePath, u"select MC from ls_qyspbm order by BM"_s),
              (std::vector<std::vector<std::optional<QString>>>{{u"钢笔"_s}, {u"铅笔"_s}}));
}

class CodeAssignmentTest : public GoodsCommandsTest {
protected:
    // Lines of goods names (nullptr: null name) and codes (nullptr: null code).
    void lines(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows)
    {
        list.SetLineCount(0);
        list.SetLineCount(int(rows.size()));
        int i = 0;
        for (auto [name, code] : rows) {
            if (name)
                list.SetValue(i, GoodsName, QString::fromUtf16(name));
            if (code)
                list.SetValue(i, TaxClassCode, QString::fromUtf16(code));
            ++i;
        }
    }
    QStringList codes()
    {
        QStringList out;
        for (int i = 0; i < list.LineCount(); ++i)
            out << (IsNull(list.GetValue(i, TaxClassCode)) ? u"∅"_s : list.GetText(i, TaxClassCode));
        return out;
    }
    SalesList list;
};

TEST_F(CodeAssignmentTest, FillsOnlyLinesWithoutACodeByTrimmedName)
{
    InsertGoods(databasePath, "qyspbm",
                {Goods({u"1"_s, u"  钢笔 "_s, {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {}, u"1060101"_s, {}, u"笔"_s}),
                 Goods({u"2"_s, u"Pen"_s, {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {}, u"1060102"_s}),
                 Goods({u"3"_s, u"无税率"_s}),
                 Goods({u"4"_s, u"空编码"_s, {}, {}, u""_s, {}, {}, {}, {}, {}, {}, u""_s})});
    lines({{u"钢笔", nullptr},       // found: code and name
           {u"\t钢笔 ", nullptr},     // the line's name is trimmed too
           {u"钢笔", u""},           // an empty code counts as a code
           {u"钢笔", u"3040101"},    // kept, even though the catalogue holds another
           {u"pen", nullptr},        // Latin case must match
           {u"无税率", nullptr},      // goods without a tax rate are never found
           {u"空编码", nullptr},      // an empty catalogue code gives an empty code
           {nullptr, nullptr},       // no name
           {u"  ", nullptr},         // blank name
           {u"未知", nullptr}});
    EXPECT_EQ(AssignClassificationCodes(list, database), 3);
    EXPECT_EQ(codes(), (QStringList{u"1060101"_s, u"1060101"_s, QString(), u"3040101"_s, u"∅"_s, u"∅"_s, QString(),
                                    u"∅"_s, u"∅"_s, u"∅"_s}));
    EXPECT_EQ(list.GetText(0, TaxClassName), u"笔"_s);
    EXPECT_TRUE(IsNull(list.GetValue(3, TaxClassName)));
    EXPECT_FALSE(IsNull(list.GetValue(6, TaxClassName))); // written even when empty

    // A later run looks up only the lines still without a code.
    InsertGoods(databasePath, "qyspbm", {Goods({u"5"_s, u"未知"_s, {}, {}, u"0.06"_s, {}, {}, {}, {}, {}, {}, u"304"_s})});
    EXPECT_EQ(AssignClassificationCodes(list, database), 1);
    EXPECT_EQ(list.GetText(9, TaxClassCode), u"304"_s);
}

TEST_F(CodeAssignmentTest, ListsWithoutALineToLookUpNeverTouchTheDatabase)
{
    GoodsDatabase missing(dir.filePath(u"missing.dll"_s));
    EXPECT_EQ(AssignClassificationCodes(list, missing), 0);
    lines({{u"钢笔", u"106"}, {nullptr, nullptr}});
    EXPECT_EQ(AssignClassificationCodes(list, missing), 0);
    lines({{u"钢笔", nullptr}});
    EXPECT_THROW(AssignClassificationCodes(list, missing), DatabaseError);
}

TEST_F(CodeAssignmentTest, ADatabaseFailureKeepsTheLinesAlreadyDone)
{
    // A catalogue whose goods "坏" cannot be read: its tax rate overflows when evaluated.
    ExecuteSql(databasePath, u"drop table qyspbm;"
        "create table goods(BM,MC,JM,SPSM,SL,GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,SYZCLX,LSLBS,BMBBH);"
        "insert into goods(BM,MC,SL,SSFLBM) values('1','钢笔','0.13','106'),('2','坏','0.13','107');"
        "create view qyspbm as select BM,MC,JM,SPSM,"
        "case when MC='坏' then abs(-9223372036854775807-1) else SL end as SL,"
        "GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,SYZCLX,LSLBS,BMBBH from goods"_s);
    lines({{u"钢笔", nullptr}, {u"坏", nullptr}, {u"钢笔", nullptr}});
    EXPECT_THROW(AssignClassificationCodes(list, database), DatabaseError);
    EXPECT_EQ(codes(), (QStringList{u"106"_s, u"∅"_s, u"∅"_s}));
}

TEST(CodeAssignmentReportText, NamesTheFirstTwentyNamesNotFoundThenCountsTheRest)
{
    EXPECT_EQ(CodeAssignmentReport(3, {}), u"已为 3 行商品填入税收分类编码。"_s);
    EXPECT_EQ(CodeAssignmentReport(1, {u"钢笔"_s, u"墨水"_s}),
              u"已为 1 行商品填入税收分类编码。\r\n\r\n以下 2 个商品名称在自定义商品库中没有找到：\r\n钢笔\r\n墨水"_s);
    QStringList many;
    for (int i = 1; i <= 23; ++i)
        many << u"商品%1"_s.arg(i);
    const QString text = CodeAssignmentReport(0, many);
    EXPECT_TRUE(text.contains(u"\r\n商品20\r\n……另有 3 个商品名称没有找到。"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"商品21"_s));
}

TEST_F(CodeAssignmentTest, TheCommandAsksFirstAndShowsTheSalesLevel)
{
    struct View : SalesListView {
        QStringList calls;
        void BeginLinesUpdate() override { calls << u"begin"_s; }
        void EndLinesUpdate() override { calls << u"end"_s; }
        void ShowSalesLevel() override { calls << u"show"_s; }
    } view;
    AutoAssignCodes(list, database, ui, view);
    EXPECT_EQ(ui.texts(Kind::Question), QStringList{u"根据自定义商品库自动赋值税收分类编码？"_s});
    EXPECT_TRUE(view.calls.isEmpty());

    ui.answers = {true};
    AutoAssignCodes(list, database, ui, view); // an empty list
    EXPECT_EQ(view.calls, (QStringList{u"show"_s, u"begin"_s, u"end"_s}));
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{u"已为 0 行商品填入税收分类编码。"_s});

    ExecuteSql(databasePath, u"drop table qyspbm"_s);
    lines({{u"钢笔", nullptr}});
    view.calls.clear();
    ui.answers = {true};
    EXPECT_THROW(AutoAssignCodes(list, database, ui, view), DatabaseError);
    EXPECT_EQ(view.calls, (QStringList{u"show"_s, u"begin"_s, u"end"_s})); // the grid is released
}

} // namespace
} // namespace qelvano::testing
