#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qelvano {

// Throws a DatabaseError carrying the connection's last SQLite message.
[[noreturn]] void ThrowDatabaseError(sqlite3* db);

// One prepared statement. Text goes in and comes out as UTF-8; a bound absent value is
// NULL and a NULL column reads as absent.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    // Parameters count from 1.
    void Bind(int parameter, const std::optional<QString>& value);
    // True while a row is ready, false when the statement has run to its end.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Makes the statement ready for the next use and drops its bindings, so that a cached
    // statement never keeps a read transaction open between uses.
    void Reset();

    int ColumnCount() const;
    const char* ColumnName(int column) const;
    std::optional<QString> ColumnText(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<QByteArray> bound_; // the UTF-8 of each bound text, until Reset
};

// Resets a statement when the scope ends, whether or not an error left it.
class StatementUse {
public:
    explicit StatementUse(SqliteStatement& statement) : statement_(statement) {}
    ~StatementUse() { statement_.Reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    SqliteStatement& statement_;
};

} // namespace qelvano
