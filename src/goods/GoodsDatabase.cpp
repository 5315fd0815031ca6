#include "goods/GoodsDatabase.h"

#include "goods/CatalogueErrorText.h"
#include "goods/DatabaseError.h"
#include "goods/GoodsStatements.h"
#include "goods/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace qelvano {

namespace {

using namespace goods_sql;

// "insert into ls_qyspbm(BM,MC)values(?,?)": the present fields only, in field order.
QByteArray StagingInsert(std::uint32_t presentFields)
{
    QByteArray columns, values;
    for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
        if (!(presentFields & (1u << f)))
            continue;
        if (!columns.isEmpty()) {
            columns += ',';
            values += ',';
        }
        columns += GoodsColumnName(f);
        values += '?';
    }
    return "insert into ls_qyspbm(" + columns + ")values(" + values + ")";
}

std::uint32_t PresentFields(const GoodsRecord& record)
{
    std::uint32_t mask = 0;
    for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
        if (record.fields[f])
            mask |= 1u << f;
    }
    return mask;
}

// Where each goods field stands in the rows of a "select *": columns are found by name,
// as SQLite names them, ignoring case.
struct RecordColumns {
    std::array<int, GoodsRecord::kFieldCount> column{};

    explicit RecordColumns(const SqliteStatement& statement)
    {
        column.fill(-1);
        for (int c = 0; c < statement.ColumnCount(); ++c) {
            const char* name = statement.ColumnName(c);
            for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
                if (column[f] < 0 && sqlite3_stricmp(name, GoodsColumnName(f)) == 0)
                    column[f] = c;
            }
        }
        for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
            if (column[f] < 0)
                throw DatabaseError(SQLITE_ERROR, QStringLiteral("no such column: ") + QLatin1StringView(GoodsColumnName(f)));
        }
    }

    GoodsRecord Read(const SqliteStatement& statement) const
    {
        GoodsRecord record;
        for (int f = 0; f < GoodsRecord::kFieldCount; ++f)
            record.fields[f] = statement.ColumnText(column[f]);
        return record;
    }
};

} // namespace

// The statements run for every sales-list line or every goods line are prepared once, each
// on its first use, so that a fault in one table does not stop the others' statements.
struct GoodsDatabase::Statements {
    SqliteStatement& FindGoods(sqlite3* db)
    {
        if (!findGoods) {
            SqliteStatement statement(db, kFindGoodsByName);
            findGoodsColumns.emplace(statement);
            findGoods.emplace(std::move(statement));
        }
        return *findGoods;
    }

    SqliteStatement& FindClassification(sqlite3* db)
    {
        if (!findClassification)
            findClassification.emplace(db, kFindClassificationName);
        return *findClassification;
    }

    SqliteStatement& StagingInsertFor(sqlite3* db, std::uint32_t presentFields)
    {
        auto it = stagingInserts.find(presentFields);
        if (it == stagingInserts.end())
            it = stagingInserts.emplace(presentFields, SqliteStatement(db, StagingInsert(presentFields).constData())).first;
        return it->second;
    }

    std::optional<SqliteStatement> findGoods;
    std::optional<RecordColumns> findGoodsColumns;
    std::optional<SqliteStatement> findClassification;
    std::unordered_map<std::uint32_t, SqliteStatement> stagingInserts;
};

GoodsDatabase::GoodsDatabase(QString path)
    : path_(std::move(path))
{
}

GoodsDatabase::~GoodsDatabase()
{
    statements_.reset(); // every statement must be finalized before the connection closes
    sqlite3_close(db_);
}

sqlite3* GoodsDatabase::Connection()
{
    if (db_)
        return db_;
    // An empty name would make SQLite create a temporary database, and ":memory:" an
    // in-memory one; an absolute path always names a file that must already exist.
    if (path_.isEmpty())
        throw DatabaseError(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    const QString absolute = QFileInfo(path_).absoluteFilePath();
#ifdef Q_OS_WIN
    const QByteArray name = absolute.toUtf8();
#else
    const QByteArray name = QFile::encodeName(absolute);
#endif
    sqlite3* db = nullptr;
    // Never SQLITE_OPEN_CREATE: the database is shipped with the program, and a missing
    // file is an error rather than an empty catalogue.
    // One connection is only ever used by one thread at a time, so SQLite's own locking of
    // each call can go (SQLITE_OPEN_NOMUTEX).
    const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(rc, message);
    }
    // The goods dialog and the main window hold a connection each, and qelvano-cli may use
    // the same file: a wait rides over another one finishing its work instead of failing
    // at once.
    sqlite3_busy_timeout(db, busyWaitMs_);
    // A catalogue of 50,000 goods takes about 8 MB; with SQLite's default 2 MB page cache
    // every lookup by name would read pages from the file again. The cache grows only as
    // far as pages are read. A failure here (the file is no database, say) is left for the
    // first statement to report.
    sqlite3_exec(db, "pragma cache_size=-32768", nullptr, nullptr, nullptr);
    db_ = db;
    return db_;
}

GoodsDatabase::Statements& GoodsDatabase::Cached()
{
    if (!statements_)
        statements_ = std::make_unique<Statements>();
    return *statements_;
}

template <class Operation>
auto GoodsDatabase::ForUser(Operation&& operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (const DatabaseError& e) {
        throw DatabaseError(e.code(), e.sqliteText(), CatalogueErrorText(e.code(), e.sqliteText(), path_));
    }
}

void GoodsDatabase::SetBusyWait(int milliseconds)
{
    busyWaitMs_ = milliseconds;
    if (db_)
        sqlite3_busy_timeout(db_, busyWaitMs_);
}

void GoodsDatabase::Execute(const char* sql)
{
    SqliteStatement(Connection(), sql).Run();
}

void GoodsDatabase::Commit()
{
    try {
        Execute("commit");
    } catch (const DatabaseError&) {
        RollbackQuietly();
        throw;
    }
}

void GoodsDatabase::BeginLookups()
{
    ForUser([&] { Execute("begin"); });
}

void GoodsDatabase::EndLookups() noexcept
{
    // A read transaction ends without anything to write; should the commit fail all the
    // same, rolling back ends it too.
    if (db_ && !sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        RollbackQuietly();
}

void GoodsDatabase::RollbackQuietly() noexcept
{
    // SQLite may already have rolled back by itself (after a full disk, for example).
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
}

void GoodsDatabase::Stage(const GoodsRecord& record)
{
    sqlite3* db = Connection();
    SqliteStatement& insert = Cached().StagingInsertFor(db, PresentFields(record));
    StatementUse use(insert);
    int parameter = 1;
    for (const auto& field : record.fields) {
        if (field)
            insert.Bind(parameter++, field);
    }
    insert.Step();
}

void GoodsDatabase::ImportGoods(const std::vector<GoodsRecord>& records, bool overwrite)
{
    ForUser([&] { Import(records, overwrite); });
}

void GoodsDatabase::Import(const std::vector<GoodsRecord>& records, bool overwrite)
{
    // "begin immediate" takes the write lock at once (waiting for it up to the busy wait):
    // from here to the commit no other connection can change ls_qyspbm or qyspbm. A
    // deferred transaction would take it only at the first write, and two imports that
    // both read first could then deadlock.
    Execute("begin immediate");
    try {
        Execute(kClearStaging);
        if (importStepHook_)
            importStepHook_(ImportStep::StagingCleared);
        for (const GoodsRecord& record : records)
            Stage(record);
        if (importStepHook_)
            importStepHook_(ImportStep::GoodsStaged);
        // Merging: the delete and the insert succeed or fail together, so a failed insert
        // never leaves the catalogue without the goods it was about to replace.
        if (overwrite)
            Execute(kDeleteStagedNames);
        Execute(kInsertNewNames);
    } catch (...) {
        RollbackQuietly();
        throw;
    }
    Commit();
}

std::vector<GoodsRecord> GoodsDatabase::ListCatalogue()
{
    return ForUser([&] {
        SqliteStatement list(Connection(), kListCatalogue);
        const RecordColumns columns(list);
        std::vector<GoodsRecord> records;
        while (list.Step())
            records.push_back(columns.Read(list));
        return records;
    });
}

std::optional<GoodsRecord> GoodsDatabase::FindGoodsByName(const QString& name)
{
    return ForUser([&]() -> std::optional<GoodsRecord> {
        sqlite3* db = Connection();
        Statements& cached = Cached();
        SqliteStatement& find = cached.FindGoods(db);
        StatementUse use(find);
        find.Bind(1, name);
        if (!find.Step())
            return std::nullopt;
        return cached.findGoodsColumns->Read(find);
    });
}

std::optional<QString> GoodsDatabase::FindClassificationName(const QString& code)
{
    return ForUser([&]() -> std::optional<QString> {
        SqliteStatement& find = Cached().FindClassification(Connection());
        StatementUse use(find);
        find.Bind(1, code);
        if (!find.Step())
            return std::nullopt;
        // A NULL name reads as empty text.
        return find.ColumnText(0).value_or(QString());
    });
}

} // namespace qelvano
