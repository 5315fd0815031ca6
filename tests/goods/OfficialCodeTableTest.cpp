#include "goods/DatabaseError.h"
#include "goods/OfficialCodeTable.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qelvano;
using namespace qelvano::testing;

TEST(OfficialCodeTable, FindsACodeWithItsColumns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.dll"_s);
    CreateGoodsDatabase(path, u"insert into ssflbm values "
                              "('1010101020000000000', '小麦', '谷物', 'N', '9%', NULL, '麦子', '包括硬质小麦'),"
                              "('1010101000000000000', '谷物', '谷物', 'Y', NULL, NULL, NULL, NULL),"
                              "('1030208000000000000', '茶饮料', '饮料', 'N', '13%、 9%', '免税', NULL, NULL);"_s);
    DatabaseCodeTable table(path);

    const std::optional<OfficialCode> wheat = table.Find(u"1010101020000000000"_s);
    ASSERT_TRUE(wheat.has_value());
    EXPECT_EQ(wheat->name, u"小麦"_s);
    EXPECT_EQ(wheat->shortName, u"谷物"_s);
    EXPECT_FALSE(wheat->summary);
    EXPECT_EQ(wheat->rates, QStringList{u"9%"_s});
    EXPECT_EQ(wheat->keywords, u"麦子"_s);
    EXPECT_EQ(wheat->description, u"包括硬质小麦"_s);

    const std::optional<OfficialCode> cereals = table.Find(u"1010101000000000000"_s);
    ASSERT_TRUE(cereals.has_value());
    EXPECT_TRUE(cereals->summary);
    EXPECT_TRUE(cereals->rates.isEmpty());

    const std::optional<OfficialCode> tea = table.Find(u"1030208000000000000"_s);
    ASSERT_TRUE(tea.has_value());
    EXPECT_EQ(tea->rates, (QStringList{u"13%"_s, u"9%"_s}));
    EXPECT_EQ(tea->specialManagement, u"免税"_s);

    EXPECT_FALSE(table.Find(u"101010102"_s).has_value());
    EXPECT_FALSE(table.Find(QString()).has_value());
}

TEST(OfficialCodeTable, AMissingFileOrTableIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"none.dll"_s);
    DatabaseCodeTable absent(missing);
    try {
        absent.Find(u"1"_s);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(u"none.dll"_s)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing));

    const QString noTable = dir.filePath(u"old.dll"_s);
    CreateGoodsDatabase(noTable, u"drop table ssflbm"_s);
    DatabaseCodeTable old(noTable);
    EXPECT_THROW(old.Find(u"1"_s), DatabaseError);
}

namespace {

QStringList Codes(const std::vector<OfficialCode>& found)
{
    QStringList codes;
    for (const OfficialCode& code : found)
        codes.append(code.code);
    return codes;
}

} // namespace

TEST(OfficialCodeTable, SearchFindsSubstringsOfEveryTextColumnAndCodes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.dll"_s);
    CreateGoodsDatabase(path,
                        u"insert into ssflbm values "
                        "('1010101020000000000', '小麦', '谷物', 'N', '9%', NULL, '麦子', '包括硬质小麦、软质小麦'),"
                        "('1010101000000000000', '谷物', '谷物', 'Y', NULL, NULL, NULL, NULL),"
                        "('1030208000000000000', '茶饮料', '饮料', 'N', '13%', NULL, NULL, '不包括50%_果汁'),"
                        "('3040201010000000000', '软件开发服务', '软件服务', 'N', '6%', NULL, NULL, NULL),"
                        "('3040201990000000000', '其他软件服务', '软件服务', 'N', '6%', NULL, NULL, '如软件开发以外的服务'),"
                        "('1090101010000000000', 'Steel Pipe', '钢管', 'N', '13%', NULL, NULL, NULL);"
                        "insert into ssflbm_fts (ssflbm_fts) values ('rebuild');"_s);
    DatabaseCodeTable table(path);
    struct Case {
        const char* what;
        QString text;
        QStringList codes;
    };
    const Case cases[] = {
        {"substring of a description", u"硬质小"_s, {u"1010101020000000000"_s}},
        {"a name match ranks above a description match", u"软件开发"_s,
         {u"3040201010000000000"_s, u"3040201990000000000"_s}},
        {"letters in any case", u"steel"_s, {u"1090101010000000000"_s}},
        {"one character: name, then short name, keywords, description", u"麦"_s, {u"1010101020000000000"_s}},
        {"two characters in a short name", u"饮料"_s, {u"1030208000000000000"_s}},
        {"one character in several names", u"物"_s, {u"1010101000000000000"_s, u"1010101020000000000"_s}},
        {"percent sign is a character, not a wildcard", u"%"_s, {u"1030208000000000000"_s}},
        {"underscore likewise", u"_果"_s, {u"1030208000000000000"_s}},
        {"a quote in a long text", u"软件\"开发"_s, {}},
        {"code prefix", u"1010101"_s, {u"1010101000000000000"_s, u"1010101020000000000"_s}},
        {"whole code", u" 3040201990000000000 "_s, {u"3040201990000000000"_s}},
        {"nothing", u"大米饭"_s, {}},
        {"empty", u"  "_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Codes(table.Search(c.text, 50)), c.codes) << c.what;
    EXPECT_EQ(table.Search(u"1"_s, 2).size(), 2u);
    const std::vector<OfficialCode> tea = table.Search(u"茶饮料"_s, 1);
    ASSERT_EQ(tea.size(), 1u);
    EXPECT_EQ(tea[0].description, u"不包括50%_果汁"_s);
}

// A data.dll kept through an upgrade holds the code table of the version that made it; the
// shipped data.dll.dist beside it serves the table instead.
TEST(OfficialCodeTable, AnOlderTableGivesWayToTheShippedCopyBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.dll"_s);
    CreateGoodsDatabase(path, u"drop table ssflbm_fts; drop table ssflbm; create table ssflbm (SPBM TEXT, SPMC TEXT);"
                              "insert into ssflbm values ('1010101020000000000', '小麦');"_s);
    {
        DatabaseCodeTable alone(path);
        EXPECT_THROW(alone.Find(u"1010101020000000000"_s), DatabaseError);
    }
    CreateGoodsDatabase(path + u".dist"_s,
                        u"insert into ssflbm values ('1010101020000000000', '小麦', '谷物', 'N', '9%', NULL, NULL, NULL);"
                        "insert into ssflbm_fts (ssflbm_fts) values ('rebuild');"_s);
    DatabaseCodeTable upgraded(path);
    const std::optional<OfficialCode> wheat = upgraded.Find(u"1010101020000000000"_s);
    ASSERT_TRUE(wheat.has_value());
    EXPECT_EQ(wheat->rates, QStringList{u"9%"_s});
    EXPECT_EQ(Codes(upgraded.Search(u"小麦"_s, 5)), QStringList{u"1010101020000000000"_s});

    // A current table is read from data.dll itself, whatever lies beside it.
    const QString current = dir.filePath(u"current.dll"_s);
    CreateGoodsDatabase(current, u"insert into ssflbm values ('3040201010000000000', '软件开发服务', NULL, 'N', '6%', NULL, NULL, NULL);"_s);
    CreateGoodsDatabase(current + u".dist"_s);
    EXPECT_TRUE(DatabaseCodeTable(current).Find(u"3040201010000000000"_s).has_value());
}
