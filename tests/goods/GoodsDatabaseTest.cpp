/*
 * Tests GoodsDatabase against a real SQLite file in a temporary folder. Each test builds the
 * schema with CreateGoodsDatabase, seeds tables with InsertGoods or raw SQL, and then calls
 * ImportGoods, FindGoodsByName, FindClassificationName or ListCatalogue. QueryRows reads the
 * tables back for checking. Imports leave the imported goods in the staging table ls_qyspbm and
 * merge them into the catalogue qyspbm by trimmed name, either keeping or replacing known goods;
 * both tables are checked after success and after a forced failure. Failures surface as
 * DatabaseError, whose message puts advice and the file name on one line and SQLite's text on the
 * next. A final test reads query plans to confirm index use.
 */
#include "goods/DatabaseError.h"
#include "goods/GoodsDatabase.h"
#include "goods/GoodsStatements.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvano;
using namespace qelvano::testing;

namespace {

// Shorthand that lets the test data be written as UTF-8 char literals.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A record whose BM, MC and SL are given (SL absent when null).
GoodsRecord Goods3(const char* bm, const char* mc, const char* sl = "0.13")
{
    // The two empty strings make JM and SPSM present but empty. Every later field stays absent
    // unless SL is set just below.
    GoodsRecord record = Goods({U(bm), U(mc), U(""), U("")});
    // Passing nullptr leaves SL absent, which is how ListCatalogue's "B" row gets a null tax rate.
    if (sl)
        record.fields[GoodsRecord::SL] = U(sl);
    return record;
}

class GoodsDatabaseTest : public ::testing::Test {
protected:
    // Each test gets a fresh file. The ASSERT stops the test if the temporary folder could not be
    // made.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("data.dll"));
        CreateGoodsDatabase(path_);
    }

    // "BM:MC" of every row of a table, in BM order then MC.
    QStringList Rows(const char* table)
    {
        QStringList out;
        // A null BM or MC is shown as ∅, so a NULL column can be told apart from an empty string.
        for (const auto& row : QueryRows(path_, QStringLiteral("select BM, MC from %1 order by BM, MC").arg(U(table))))
            out << row[0].value_or(U("∅")) + u':' + row[1].value_or(U("∅"));
        return out;
    }

    QTemporaryDir dir_;
    QString path_;
};

// Builds expected row lists from UTF-8 literals.
QStringList List(std::initializer_list<const char*> utf8)
{
    QStringList out;
    for (const char* s : utf8)
        out << U(s);
    return out;
}

} // namespace

// Two goods are the same goods when their names, trimmed of blanks, are equal as text.
TEST_F(GoodsDatabaseTest, MergeSemantics)
{
    struct Case {
        const char* name;
        std::vector<GoodsRecord> catalogue;
        std::vector<GoodsRecord> staged;
        bool overwrite;
        QStringList expected; // catalogue afterwards, "BM:MC" in BM order
    };
    // Worked example for "names equal once trimmed, replaced": " 钢笔  " and "钢笔 " trim to the same
    // name, so row 1 is replaced by row 2, and row 2 keeps its untrimmed name. Staged rows with
    // one name are not merged with each other: both go in. Values holding single quotes, including
    // one shaped like an SQL condition, must come out exactly as given.
    const Case cases[] = {
        {"new name added", {Goods3("1", "钢笔")}, {Goods3("2", "铅笔")}, false, List({"1:钢笔", "2:铅笔"})},
        {"known name kept", {Goods3("1", "钢笔")}, {Goods3("2", "钢笔")}, false, List({"1:钢笔"})},
        {"known name replaced", {Goods3("1", "钢笔")}, {Goods3("2", "钢笔")}, true, List({"2:钢笔"})},
        {"names equal once trimmed, kept", {Goods3("1", " 钢笔  ")}, {Goods3("2", "钢笔 ")}, false, List({"1: 钢笔  "})},
        {"names equal once trimmed, replaced", {Goods3("1", " 钢笔  ")}, {Goods3("2", "钢笔 ")}, true, List({"2:钢笔 "})},
        {"case matters", {Goods3("1", "Pen")}, {Goods3("2", "pen")}, false, List({"1:Pen", "2:pen"})},
        {"two staged rows of one name both added", {}, {Goods3("1", "钢笔"), Goods3("2", " 钢笔")}, false,
         List({"1:钢笔", "2: 钢笔"})},
        {"two staged rows of one name both replace", {Goods3("0", "钢笔")}, {Goods3("1", "钢笔"), Goods3("2", "钢笔")}, true,
         List({"1:钢笔", "2:钢笔"})},
        {"all names known, nothing changes", {Goods3("1", "钢笔"), Goods3("2", "铅笔")},
         {Goods3("3", "铅笔"), Goods3("4", "钢笔")}, false, List({"1:钢笔", "2:铅笔"})},
        {"other goods untouched by overwrite", {Goods3("1", "钢笔"), Goods3("2", "铅笔")}, {Goods3("3", "钢笔")}, true,
         List({"2:铅笔", "3:钢笔"})},
        {"single quotes in values", {Goods3("1", "O'Brien's 笔")}, {Goods3("2'", "O'Brien's 笔"), Goods3("3", "x' or '1'='1")},
         true, List({"2':O'Brien's 笔", "3:x' or '1'='1"})},
        {"nothing staged", {Goods3("1", "钢笔")}, {}, true, List({"1:钢笔"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied catalogue and a stale staging row "old:旧的". The last
        // check then proves the import replaces the staging table's rows instead of adding to
        // them; with nothing staged, that table ends empty.
        ExecuteSql(path_, QStringLiteral("delete from qyspbm"));
        InsertGoods(path_, "qyspbm", c.catalogue);
        InsertGoods(path_, "ls_qyspbm", {Goods3("old", "旧的")});
        GoodsDatabase db(path_);
        db.ImportGoods(c.staged, c.overwrite);
        EXPECT_EQ(Rows("qyspbm").join(u'\n'), c.expected.join(u'\n'));
        QStringList staged;
        for (const GoodsRecord& goods : c.staged)
            staged << goods.text(GoodsRecord::BM) + u':' + goods.text(GoodsRecord::MC);
        // The staged list is sorted so it lines up with Rows, which returns rows in BM order.
        staged.sort();
        EXPECT_EQ(Rows("ls_qyspbm"), staged) << "the staging table holds the goods of the last import";
    }
}

TEST_F(GoodsDatabaseTest, ImportKeepsPresentAndAbsentFields)
{
    GoodsDatabase db(path_);
    InsertGoods(path_, "ls_qyspbm", {Goods3("old", "旧")});
    // Every field gets its own value ending in a quote, so a swapped column or a quoting slip
    // would show in the rows read back.
    GoodsRecord full;
    for (int f = 0; f < GoodsRecord::kFieldCount; ++f)
        full.fields[f] = QStringLiteral("v%1'").arg(f);
    // The catalogue is empty, so all three records are new even without overwrite.
    db.ImportGoods({Goods({U("001"), U("钢笔"), U("GB")}), Goods({U("002"), U("")}), full}, false);

    const auto rows = QueryRows(path_, QStringLiteral("select BM, MC, JM, SPSM, BMBBH from ls_qyspbm order by BM"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::optional<QString>>{U("001"), U("钢笔"), U("GB"), std::nullopt, std::nullopt}));
    // An empty MC is stored as an empty string, not as NULL.
    EXPECT_EQ(rows[1], (std::vector<std::optional<QString>>{U("002"), U(""), std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(rows[2], (std::vector<std::optional<QString>>{U("v0'"), U("v1'"), U("v2'"), U("v3'"), U("v16'")}));

    // Through the merge and back out of the listing, unchanged.
    const std::vector<GoodsRecord> listed = db.ListCatalogue();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].fields, Goods({U("001"), U("钢笔"), U("GB")}).fields);
    EXPECT_EQ(listed[1].fields, Goods({U("002"), U("")}).fields);
    EXPECT_EQ(listed[2].fields, full.fields);
}

// A failure anywhere in an import, staging or merging, leaves both tables as they were,
// and the connection usable.
TEST_F(GoodsDatabaseTest, AFailedImportChangesNothing)
{
    struct Case {
        const char* name;
        const char* trigger;
        std::vector<GoodsRecord> goods;
    };
    // In "staging refused", the trigger fires on the second of three goods, after the first is
    // already staged. In "merge refused", staging succeeds and the catalogue insert fails. Each
    // failure must undo everything.
    const Case cases[] = {
        {"staging refused",
         "create trigger refuse before insert on ls_qyspbm when new.MC = '坏' begin select raise(abort, 'refused'); end;",
         {Goods3("8", "钢笔"), Goods3("9", "坏"), Goods3("10", "尺子")}},
        {"merge refused",
         "create trigger refuse before insert on qyspbm when new.BM = '9' begin select raise(abort, 'refused'); end;",
         {Goods3("8", "钢笔"), Goods3("9", "铅笔")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger is dropped if it exists, so the second case does not inherit the first
        // case's trigger.
        ExecuteSql(path_, U("delete from qyspbm; delete from ls_qyspbm; drop trigger if exists refuse;"));
        InsertGoods(path_, "qyspbm", {Goods3("1", "钢笔"), Goods3("2", "铅笔")});
        InsertGoods(path_, "ls_qyspbm", {Goods3("0", "上次的")});
        ExecuteSql(path_, U(c.trigger));
        GoodsDatabase db(path_);
        try {
            db.ImportGoods(c.goods, true);
            ADD_FAILURE() << "the import should fail";
        } catch (const DatabaseError& e) {
            // The text given to raise(abort, ...) comes through both as sqliteText and as the last
            // line of the message.
            EXPECT_EQ(e.sqliteText(), U("refused"));
            EXPECT_TRUE(e.message().endsWith(U("\nrefused"))) << e.message().toStdString();
        }
        EXPECT_EQ(Rows("qyspbm"), List({"1:钢笔", "2:铅笔"}));
        // The staging table still holds the previous import's row, so a failed import does not
        // clear it either.
        EXPECT_EQ(Rows("ls_qyspbm"), List({"0:上次的"}));

        ExecuteSql(path_, U("drop trigger refuse"));
        // The same connection works after the failure. With overwrite, 8:钢笔 replaces 1:钢笔 and 2:铅笔
        // is untouched.
        db.ImportGoods({Goods3("8", "钢笔")}, true);
        EXPECT_EQ(Rows("qyspbm"), List({"2:铅笔", "8:钢笔"}));
    }
}

TEST_F(GoodsDatabaseTest, FindGoodsByName)
{
    // noRate lists only four fields, so its SL is NULL. emptyRate's fifth value makes SL present
    // as an empty string.
    GoodsRecord noRate = Goods({U("1"), U("无税率"), U(""), U("")});
    GoodsRecord emptyRate = Goods({U("2"), U("空税率"), U(""), U(""), U("")});
    // Goods 6 and 7 share the name 铅笔, which tests the repeated-name case in the table below.
    InsertGoods(path_, "qyspbm",
                {noRate, emptyRate, Goods3("3", "  钢笔 "), Goods3("3t", "\t尺子"), Goods3("4", "Pen"), Goods3("5", "O'Brien's 笔"),
                 Goods3("6", "铅笔"), Goods3("7", "铅笔")});
    struct Case {
        const char* name;
        const char* bm; // nullptr: nothing found
    };
    const Case cases[] = {
        {"无税率", nullptr},    // no tax rate: never found
        {"空税率", "2"},        // an empty tax rate still counts
        {"钢笔", "3"},          // blanks around the stored name are trimmed
        {"尺子", nullptr},      // trim() removes blanks only, not a tab
        {"pen", nullptr},       // case matters
        {"Pen", "4"},
        {"O'Brien's 笔", "5"},
        {"x' or '1'='1", nullptr},
        {"铅笔", "6"},          // several: the first one SQLite returns
        {"橡皮", nullptr},
        {"", nullptr},
    };
    GoodsDatabase db(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GoodsRecord> found = db.FindGoodsByName(U(c.name));
        if (!c.bm) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->text(GoodsRecord::BM), U(c.bm));
    }
    // The found record carries every field back as stored, including the empty JM, SPSM and SL.
    const auto found = db.FindGoodsByName(U("空税率"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->fields, emptyRate.fields);
}

TEST_F(GoodsDatabaseTest, FindClassificationName)
{
    // In SQL, 'X''1' stores X'1, which tests a code holding a quote. SPMC is NULL for code 109.
    ExecuteSql(path_, U("insert into ssflbm (SPBM, SPMC) values ('1060201070000000000', '文具'), ('X''1', '带引号'), ('109', NULL);"));
    GoodsDatabase db(path_);
    EXPECT_EQ(db.FindClassificationName(U("1060201070000000000")), std::optional<QString>(U("文具")));
    EXPECT_EQ(db.FindClassificationName(U("X'1")), std::optional<QString>(U("带引号")));
    // A row with a NULL name gives an empty QString, while a missing row gives nullopt.
    EXPECT_EQ(db.FindClassificationName(U("109")), std::optional<QString>(QString()));
    EXPECT_EQ(db.FindClassificationName(U("1060201070000000001")), std::nullopt);
    EXPECT_EQ(db.FindClassificationName(U("' or ''='")), std::nullopt);
}

TEST_F(GoodsDatabaseTest, ListCatalogue)
{
    GoodsDatabase db(path_);
    // An empty catalogue lists as an empty vector, not as an error.
    EXPECT_TRUE(db.ListCatalogue().empty());
    // The rows are inserted out of order (3, 1, 2), yet they list as A, B, C.
    InsertGoods(path_, "qyspbm", {Goods3("3", "C"), Goods3("1", "A"), Goods3("2", "B", nullptr)});
    const auto listed = db.ListCatalogue();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].text(GoodsRecord::MC), U("A"));
    EXPECT_EQ(listed[1].text(GoodsRecord::MC), U("B"));
    EXPECT_FALSE(listed[1].present(GoodsRecord::SL));
    EXPECT_EQ(listed[2].text(GoodsRecord::MC), U("C"));
}

// Each failure names the catalogue file and what to do, with SQLite's text below.
TEST_F(GoodsDatabaseTest, ErrorsTellTheUserWhatToDo)
{
    struct Case {
        const char* name;
        QString path;
        const char* sqliteText;
        const char* advice; // a part of the sentence for the user
    };
    // A 4096-byte file of 'x' is not an SQLite file, so the first query reports "file is not a
    // database".
    QFile text(dir_.filePath(QStringLiteral("text.dll")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    const QString noTables = dir_.filePath(QStringLiteral("empty.dll"));
    // VACUUM INTO copies the schema into a new file; dropping the three tables then leaves a valid
    // database without them.
    ExecuteSql(path_, QStringLiteral("vacuum into '%1'").arg(noTables));
    ExecuteSql(noTables, QStringLiteral("drop table qyspbm; drop table ls_qyspbm; drop table ssflbm"));
    const QString missing = dir_.filePath(QStringLiteral("missing.dll"));
    const Case cases[] = {
        {"missing file", missing, "unable to open database file", "无法打开商品库文件"},
        {"no path", QString(), "unable to open database file", "无法打开商品库文件"},
        {"not a database", text.fileName(), "file is not a database", "已损坏或不是商品库"},
        {"no tables", noTables, "no such table: qyspbm", "缺少本程序需要的表或列"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The connection is made outside the try block, so each failure must come from the first
        // query, not from the constructor.
        GoodsDatabase db(c.path);
        try {
            db.FindGoodsByName(U("钢笔"));
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.sqliteText(), U(c.sqliteText));
            const QStringList lines = e.message().split(u'\n');
            ASSERT_EQ(lines.size(), 2) << e.message().toStdString();
            EXPECT_TRUE(lines[0].contains(U(c.advice))) << lines[0].toStdString();
            // An empty path has no file name to look for in the sentence.
            if (!c.path.isEmpty())
                EXPECT_TRUE(lines[0].contains(QDir::toNativeSeparators(c.path))) << lines[0].toStdString();
            EXPECT_EQ(lines[1], U(c.sqliteText));
        }
    }
    // Opening a missing path must not create an empty database file as a side effect.
    EXPECT_FALSE(QFile::exists(missing)) << "the database is never created";

    // The other three operations also throw on the tableless file instead of returning empty
    // results.
    GoodsDatabase db(noTables);
    EXPECT_THROW(db.ImportGoods({Goods3("1", "A")}, true), DatabaseError);
    EXPECT_THROW(db.ListCatalogue(), DatabaseError);
    EXPECT_THROW(db.FindClassificationName(U("1")), DatabaseError);
}

// Lookups by name and code, and both steps of the merge, must find rows through an index
// instead of reading whole tables.
TEST_F(GoodsDatabaseTest, LookupsUseTheIndexes)
{
    struct Case {
        const char* statement;
        const char* index;
        qsizetype tablesReadWhole;
    };
    // Each merge step must still read one table whole, its outer side, while reaching the other
    // table through the named index.
    const Case cases[] = {
        {goods_sql::kFindGoodsByName, "qyspbm_trim_mc", 0},
        {goods_sql::kFindClassificationName, "ssflbm_spbm", 0},
        {goods_sql::kDeleteStagedNames, "ls_qyspbm_trim_mc", 1},
        {goods_sql::kInsertNewNames, "qyspbm_trim_mc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        QStringList plan;
        // The last column of each EXPLAIN QUERY PLAN row is its detail text, where SQLite writes
        // SCAN or SEARCH ... USING INDEX.
        for (const auto& row : QueryRows(path_, U("explain query plan ") + U(c.statement)))
            plan << row.back().value_or(QString());
        EXPECT_TRUE(plan.join(u'\n').contains(QStringLiteral("USING INDEX ") + U(c.index))) << plan.join(u'\n').toStdString();
        // Only the outer table of a merge step is read whole.
        EXPECT_EQ(plan.filter(QStringLiteral("SCAN")).size(), c.tablesReadWhole) << plan.join(u'\n').toStdString();
    }
}
