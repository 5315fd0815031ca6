#include "goods/SqliteStatement.h"

#include "goods/DatabaseError.h"

#include <sqlite3.h>

namespace qelvano {

void ThrowDatabaseError(sqlite3* db)
{
    throw DatabaseError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : db_(db)
{
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        ThrowDatabaseError(db_);
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), bound_(std::move(other.bound_))
{
    other.stmt_ = nullptr;
}

void SqliteStatement::Bind(int parameter, const std::optional<QString>& value)
{
    int rc;
    if (value) {
        // The bytes stay with the statement until Reset, so SQLite need not copy them.
        if (qsizetype(bound_.size()) < parameter)
            bound_.resize(parameter);
        QByteArray& utf8 = bound_[parameter - 1];
        utf8 = value->toUtf8();
        // A null pointer would bind NULL; a present empty value must stay empty text.
        rc = sqlite3_bind_text(stmt_, parameter, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    } else {
        rc = sqlite3_bind_null(stmt_, parameter);
    }
    if (rc != SQLITE_OK)
        ThrowDatabaseError(db_);
}

bool SqliteStatement::Step()
{
    switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        ThrowDatabaseError(db_);
    }
}

void SqliteStatement::Run()
{
    StatementUse use(*this);
    while (Step()) {
    }
}

void SqliteStatement::Reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    for (QByteArray& bytes : bound_)
        bytes.clear();
}

int SqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(stmt_);
}

const char* SqliteStatement::ColumnName(int column) const
{
    return sqlite3_column_name(stmt_, column);
}

std::optional<QString> SqliteStatement::ColumnText(int column) const
{
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) // out of memory while converting the value to text
        ThrowDatabaseError(db_);
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

} // namespace qelvano
