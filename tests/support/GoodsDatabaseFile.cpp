/*
 * Creates, fills and reads SQLite goods-database files apart from the program's own connection.
 * Every function opens its own connection through Open, which throws std::runtime_error with
 * SQLite's message on failure. The Closer deleter closes the connection on return and on throw.
 * CreateGoodsDatabase runs the source tree's schema plus any extra SQL; QueryRows returns every
 * value as text or absent for NULL; InsertGoods binds each GoodsRecord field into a prepared
 * insert.
 */
#include "support/GoodsDatabaseFile.h"

#include <QFile>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#ifndef QELVANO_SOURCE_DIR
#error "QELVANO_SOURCE_DIR must name the source tree"
#endif

namespace qelvano::testing {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection Open(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    // A failed open can still leave a handle, so its message is read before that handle is closed.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    return Connection(db);
}

void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    // sqlite3_exec runs every statement in the string. Its error text is allocated by SQLite and
    // must be freed with sqlite3_free.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

} // namespace

QString GoodsSchemaPath()
{
    return QStringLiteral(QELVANO_SOURCE_DIR "/resources/goods/schema.sql");
}

void CreateGoodsDatabase(const QString& path, const QString& extraSql)
{
    QFile schema(GoodsSchemaPath());
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + GoodsSchemaPath().toStdString());
    Connection db = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // One transaction: one disk sync for the whole schema.
    Exec(db.get(), QStringLiteral("begin"));
    Exec(db.get(), QString::fromUtf8(schema.readAll()));
    if (!extraSql.isEmpty())
        Exec(db.get(), extraSql);
    Exec(db.get(), QStringLiteral("commit"));
}

void ExecuteSql(const QString& path, const QString& sql)
{
    // Opening without SQLITE_OPEN_CREATE means the file must already exist.
    Connection db = Open(path, SQLITE_OPEN_READWRITE);
    Exec(db.get(), sql);
}

std::vector<std::vector<std::optional<QString>>> QueryRows(const QString& path, const QString& sql)
{
    Connection db = Open(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    std::vector<std::vector<std::optional<QString>>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // Non-NULL values are read as text, so an integer 42 comes back as "42". The byte
            // count is taken after the text call so that it measures the UTF-8 form.
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                row.emplace_back();
            else
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c)));
        }
    }
    sqlite3_finalize(stmt);
    // The loop ends on SQLITE_DONE or on an error; any result other than done throws.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    return rows;
}

void InsertGoods(const QString& path, const char* table, const std::vector<GoodsRecord>& records)
{
    Connection db = Open(path, SQLITE_OPEN_READWRITE);
    QString columns, values;
    // Builds matching column and placeholder lists with a comma before every item but the first.
    // For three fields this gives "a,b,c" and "?,?,?".
    for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
        columns += QString::fromLatin1(f ? "," : "") + QString::fromLatin1(GoodsColumnName(f));
        values += QString::fromLatin1(f ? ",?" : "?");
    }
    // The table name is formatted into the SQL text because placeholders can stand only for
    // values, not table names.
    const QByteArray sql = QStringLiteral("insert into %1(%2) values(%3)").arg(QString::fromLatin1(table), columns, values).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    // All records go in one transaction. A failing row throws before the commit, so none of the
    // rows are committed.
    Exec(db.get(), QStringLiteral("begin"));
    for (const GoodsRecord& record : records) {
        for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
            if (record.fields[f]) {
                const QByteArray text = record.fields[f]->toUtf8();
                // A present field whose QString is null still gets an empty text, not NULL; only
                // an absent field binds NULL. SQLITE_TRANSIENT makes SQLite copy the bytes because
                // text is destroyed at the end of each iteration.
                sqlite3_bind_text(stmt, f + 1, text.isNull() ? "" : text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(stmt, f + 1);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            std::string message = sqlite3_errmsg(db.get());
            sqlite3_finalize(stmt);
            throw std::runtime_error(message);
        }
        // Reset readies the statement for the next record; every field is bound again before the
        // next step.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Exec(db.get(), QStringLiteral("commit"));
}

GoodsRecord Goods(std::initializer_list<QString> presentFields)
{
    GoodsRecord record;
    int f = 0;
    // Values fill fields from index 0 in order, and the fields after them keep what a default
    // GoodsRecord holds.
    for (const QString& value : presentFields)
        record.fields[f++] = value;
    return record;
}

} // namespace qelvano::testing
