// The goods database "data.dll" as the build ships it, and the tool that makes it.
#include "SqliteFile.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qelvano::testing::SqliteFile;

namespace {

// The database as installed and packaged. The copy beside the built executables may hold
// goods imported while trying the program out.
const QString kShippedDatabase = QStringLiteral(QELVANO_PRISTINE_GOODS_DB);

// The seventeen goods columns shared by qyspbm and ls_qyspbm, in table order; AsText turns each
// into the "name TEXT" form that Columns reports.
const QStringList kGoodsColumns = {
    u"BM"_qs, u"MC"_qs, u"JM"_qs, u"SPSM"_qs, u"SL"_qs, u"GGXH"_qs, u"JLDW"_qs, u"DJ"_qs, u"HSJBZ"_qs,
    u"YCBZ"_qs, u"ZWHZYQT"_qs, u"SSFLBM"_qs, u"SFXSYHZC"_qs, u"SSFLBMMC"_qs, u"SYZCLX"_qs, u"LSLBS"_qs, u"BMBBH"_qs};

// (name, declared type) of every column, in table order.
QStringList Columns(SqliteFile& db, const QString& table)
{
    QStringList columns;
    for (const auto& row : db.Rows(u"pragma table_info("_qs + table + u')'))
        columns << row[1] + u' ' + row[2];
    return columns;
}

// Expected Columns output for a table whose columns are all declared TEXT: {"BM", "MC"} becomes
// {"BM TEXT", "MC TEXT"}.
QStringList AsText(const QStringList& names)
{
    QStringList out;
    for (const auto& n : names)
        out << n + u" TEXT"_qs;
    return out;
}

// Runs the build tool with the schema file, the code table and the target database path as its
// three arguments. Returns its exit code, or -1 when it is still running after 60 seconds or has
// crashed; errors receives standard error only when the tool finished in time.
int RunTool(const QString& schema, const QString& codes, const QString& target, QString* errors = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(QELVANO_MAKE_GOODS_DB), {schema, codes, target});
    if (!tool.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(tool.readAllStandardError());
    // After a crash exitCode has no meaning, so it maps to -1 and cannot pass for the 0 or 1 the
    // tests expect.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(ShippedGoodsDatabase, HasTheThreeTablesWithTextColumns)
{
    SqliteFile db(kShippedDatabase);
    EXPECT_EQ(Columns(db, u"qyspbm"_qs), AsText(kGoodsColumns));
    EXPECT_EQ(Columns(db, u"ls_qyspbm"_qs), AsText(kGoodsColumns));
    EXPECT_EQ(Columns(db, u"ssflbm"_qs), AsText({u"SPBM"_qs, u"SPMC"_qs, u"SPBMJC"_qs, u"HZX"_qs, u"ZZSSL"_qs,
                                                 u"ZZSTSGL"_qs, u"GJZ"_qs, u"SM"_qs}));
    // Both goods tables ship empty; count(*) comes back through Value as text, hence "0".
    EXPECT_EQ(db.Value(u"select count(*) from qyspbm"_qs), u"0"_qs);
    EXPECT_EQ(db.Value(u"select count(*) from ls_qyspbm"_qs), u"0"_qs);
    // SQLite answers with the single row "ok" when it finds no corruption.
    EXPECT_EQ(db.Value(u"pragma integrity_check"_qs), u"ok"_qs);
}

TEST(ShippedGoodsDatabase, HoldsTheWholeOfficialCodeTable)
{
    SqliteFile db(kShippedDatabase);
    // 4236 rows and 4236 distinct codes together mean that no code repeats.
    EXPECT_EQ(db.Value(u"select count(*) from ssflbm"_qs), u"4236"_qs);
    EXPECT_EQ(db.Value(u"select count(distinct SPBM) from ssflbm"_qs), u"4236"_qs);
    // Counts the offending rows, which must be 0: a code that is not exactly 19 characters, holds
    // a non-digit (the glob matches any such code), is not stored as text, or has an empty or NULL
    // name.
    EXPECT_EQ(db.Value(u"select count(*) from ssflbm where length(SPBM) <> 19 or SPBM glob '*[^0-9]*' "
                       u"or typeof(SPBM) <> 'text' or SPMC is null or SPMC = ''"_qs),
              u"0"_qs);

    // Known codes spread over the table, from the top-level 1000000000000000000 down to single
    // service entries, each with its expected name.
    const std::pair<const char16_t*, const char16_t*> samples[] = {
        {u"1000000000000000000", u"货物"},
        {u"1010101010000000000", u"稻谷"},
        {u"3040201010000000000", u"软件开发服务"},
        {u"3010101020203000000", u"出租汽车客运服务"},
        {u"3070401000000000000", u"餐饮服务"},
        {u"3040603010000000000", u"一般税务咨询"},
    };
    // Each failure message names the code that was looked up.
    for (const auto& [code, name] : samples)
        EXPECT_EQ(db.Value(u"select SPMC from ssflbm where SPBM = '"_qs + QString::fromUtf16(code) + u"'"_qs),
                  QString::fromUtf16(name))
            << QString::fromUtf16(code).toStdString();
}

// The statements the program sends (with a sample value in place of the name or code)
// must find their rows through an index, not by reading whole tables.
TEST(ShippedGoodsDatabase, LookupsAndMergeUseTheIndexes)
{
    SqliteFile db(kShippedDatabase);
    // Each check reads the EXPLAIN QUERY PLAN text: SEARCH with an index means SQLite seeks the
    // rows, while SCAN would mean reading the whole table. The plan is printed on failure.
    const QString byName = db.QueryPlan(u"select * from qyspbm where SL is not null and trim(MC)='钢笔'"_qs);
    EXPECT_TRUE(byName.contains(u"SEARCH qyspbm USING INDEX"_qs)) << byName.toStdString();

    const QString byCode = db.QueryPlan(u"select SPMC from ssflbm where SPBM = '1010101010000000000'"_qs);
    // Requiring SEARCH and INDEX separately also accepts a covering index, whose plan reads "USING
    // COVERING INDEX".
    EXPECT_TRUE(byCode.contains(u"SEARCH ssflbm USING"_qs) && byCode.contains(u"INDEX"_qs)) << byCode.toStdString();

    const QString insert = db.QueryPlan(
        u"insert into qyspbm (BM,MC,JM,SPSM,SL,GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,SYZCLX,LSLBS,BMBBH) "
        u"select BM,MC,JM,SPSM,SL,GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,SYZCLX,LSLBS,BMBBH from ls_qyspbm a "
        u"where not exists (select 1 from qyspbm b where trim(a.MC)=trim(b.MC))"_qs);
    // The merge copies rows of ls_qyspbm whose trimmed name is not in qyspbm. The correlated
    // subquery over alias b runs once per copied-from row, so it must search qyspbm rather than
    // scan it.
    EXPECT_TRUE(insert.contains(u"SEARCH b USING"_qs)) << insert.toStdString();

    const QString remove = db.QueryPlan(
        u"delete from qyspbm where exists(select 1 from ls_qyspbm b where trim(qyspbm.MC)=trim(b.MC)) "_qs);
    // The delete removes goods whose trimmed name also appears in ls_qyspbm; its lookup into
    // ls_qyspbm, alias b, must be a search as well.
    EXPECT_TRUE(remove.contains(u"SEARCH b USING"_qs)) << remove.toStdString();
}

// Putting the database in place over an existing file keeps the user's goods: only missing
// tables and indexes are added and the code table renewed.
TEST(GoodsDatabaseTool, RenewingAnExistingFileKeepsTheCatalogue)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"data.dll"_qs);
    // Starts from the shipped file and alters it: user rows are added, the code table is cut down,
    // its index dropped and the table replaced by a two-column one holding a single row. The inner
    // scope closes the writable handle before the tool opens the file.
    ASSERT_TRUE(QFile::copy(kShippedDatabase, target));
    {
        SqliteFile db(target, false);
        db.Exec(u"insert into qyspbm(BM,MC,SL,SSFLBM) values('001','钢笔','0.13','1060512020000000000');"
                u"insert into ls_qyspbm(BM,MC) values('002','墨水');"
                u"delete from ssflbm where SPBM like '3%';"
                u"drop index ssflbm_spbm;"
                // a file made when the code table had two columns
                u"drop table ssflbm; create table ssflbm (SPBM TEXT, SPMC TEXT);"
                u"insert into ssflbm values ('1', 'old');"_qs);
    }
    // Adjacent-literal concatenation turns the build-defined path into a UTF-16 literal so the _qs
    // suffix applies; exit code 0 means the renewal succeeded.
    ASSERT_EQ(RunTool(u"" QELVANO_GOODS_SCHEMA ""_qs, u"" QELVANO_GOODS_CODES ""_qs, target), 0);

    SqliteFile db(target);
    // The user's row in qyspbm and the one in ls_qyspbm both come through unchanged.
    EXPECT_EQ(db.Rows(u"select BM, MC, SL, SSFLBM from qyspbm"_qs),
              (std::vector<QStringList>{{u"001"_qs, u"钢笔"_qs, u"0.13"_qs, u"1060512020000000000"_qs}}));
    EXPECT_EQ(db.Value(u"select MC from ls_qyspbm"_qs), u"墨水"_qs);
    // The two-column table is replaced by the full one: all 4236 rows are back, with columns such
    // as ZZSSL that the old table lacked.
    EXPECT_EQ(db.Value(u"select count(*) from ssflbm"_qs), u"4236"_qs);
    EXPECT_EQ(db.Value(u"select ZZSSL from ssflbm where SPBM = '3040201010000000000'"_qs), u"6%"_qs);
    // the search index is made and filled again with the table
    const QString indexed = db.Value(u"select count(*) from ssflbm_fts where ssflbm_fts match '\"软件开发服\"'"_qs);
    EXPECT_NE(indexed, u"0"_qs);
    // The phrase match must find rows, and exactly as many as a substring search over SPMC,
    // SPBMJC, GJZ and SM. So the full-text table covers the renewed rows and not the old one-row
    // table.
    EXPECT_EQ(indexed, db.Value(u"select count(*) from ssflbm where SPMC like '%软件开发服%' or SPBMJC like '%软件开发服%' "
                                u"or GJZ like '%软件开发服%' or SM like '%软件开发服%'"_qs));
    // The dropped SPBM index is back: even a lookup for a code that is not in the table goes
    // through an index.
    EXPECT_TRUE(db.QueryPlan(u"select SPMC from ssflbm where SPBM = '1'"_qs).contains(u"INDEX"_qs));
}

// Each malformed code table must make the tool exit with 1, write something to standard error and
// leave no data.dll behind. Comma tables need the header SPBM,SPMC and two fields per row; tab
// tables need the eight-column header, eight fields and an HZX of Y or N.
TEST(GoodsDatabaseTool, BadCodeTablesAreRefusedWithoutLeavingAFile)
{
    QTemporaryDir dir;
    // In the "seven fields" case the row splits as code, a, b, N and three empty fields, one field
    // short of the header's eight.
    const std::pair<const char*, const char*> cases[] = {
        {"duplicate code", "SPBM,SPMC\n1010000000000000000,a\n1010000000000000000,b\n"},
        {"wrong header", "CODE,NAME\n1010000000000000000,a\n"},
        {"three fields", "SPBM,SPMC\n1010000000000000000,a,b\n"},
        {"letters in code", "SPBM,SPMC\n10100A0000000000000,a\n"},
        {"empty name", "SPBM,SPMC\n1010000000000000000,\n"},
        {"open quote", "SPBM,SPMC\n1010000000000000000,\"a\n"},
        {"no rows", "SPBM,SPMC\n"},
        {"tab table, seven fields", "SPBM\tSPMC\tSPBMJC\tHZX\tZZSSL\tZZSTSGL\tGJZ\tSM\n1010000000000000000\ta\tb\tN\t\t\t\n"},
        {"tab table, HZX neither Y nor N", "SPBM\tSPMC\tSPBMJC\tHZX\tZZSSL\tZZSTSGL\tGJZ\tSM\n1010000000000000000\ta\tb\tX\t\t\t\t\n"},
        {"tab table, wrong header", "SPBM\tSPMC\n1010000000000000000\ta\n"},
    };
    for (const auto& [what, content] : cases) {
        const QString codes = dir.filePath(u"codes.csv"_qs);
        QFile file(codes);
        // Truncate keeps a shorter case from inheriting the tail of the previous, longer one,
        // since every case rewrites the same codes.csv.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const QString target = dir.filePath(u"data.dll"_qs);
        QString errors;
        EXPECT_EQ(RunTool(u"" QELVANO_GOODS_SCHEMA ""_qs, codes, target, &errors), 1) << what;
        EXPECT_FALSE(errors.isEmpty()) << what;
        // Only codes.csv may remain. Because every case aims at the same target, a file left
        // behind by one case would also show up in each later case.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"codes.csv"_qs}) << what;
    }
}

TEST(GoodsDatabaseTool, ReadsQuotedFieldsAndWindowsLineEnds)
{
    QTemporaryDir dir;
    const QString codes = dir.filePath(u"codes.csv"_qs);
    QFile file(codes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second field is quoted, so the comma inside it stays in the field and the doubled quote
    // becomes one quote, giving 农、林,牧"渔. Lines end in CR LF.
    file.write("\xEF\xBB\xBFSPBM,SPMC\r\n1010000000000000000,\"农、林,牧\"\"渔\"\r\n1020000000000000000,矿产品\r\n");
    file.close();
    const QString target = dir.filePath(u"data.dll"_qs);
    ASSERT_EQ(RunTool(u"" QELVANO_GOODS_SCHEMA ""_qs, codes, target), 0);
    SqliteFile db(target);
    EXPECT_EQ(db.Rows(u"select SPBM, SPMC from ssflbm order by SPBM"_qs),
              (std::vector<QStringList>{{u"1010000000000000000"_qs, u"农、林,牧\"渔"_qs},
                                        {u"1020000000000000000"_qs, u"矿产品"_qs}}));
}

} // namespace
