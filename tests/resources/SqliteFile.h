/*
 * Wraps one sqlite3 connection for tests. The constructor opens the file, read-only unless told
 * otherwise. Rows runs one statement and returns every row as text, Value and QueryPlan are built
 * on Rows, and Exec runs whole scripts. Every failure throws std::runtime_error with SQLite's
 * message. Copying is deleted because the destructor closes the connection.
 */
#pragma once
// A small read/write handle on an SQLite file for checking shipped databases.
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace qelvano::testing {

class SqliteFile {
public:
    explicit SqliteFile(const QString& path, bool readOnly = true)
    {
        // Neither flag includes SQLITE_OPEN_CREATE, so a missing path fails here instead of
        // creating an empty database.
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot open ") + path.toStdString() + ": " + sqlite3_errmsg(db_));
    }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Every row, each column as text (NULL as empty text).
    std::vector<QStringList> Rows(const QString& sql)
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // Only the first statement in sql is prepared; any text after it is ignored.
        if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
        std::vector<QStringList> rows;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
            rows.push_back(row);
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("cannot step: ") + sqlite3_errmsg(db_));
        return rows;
    }

    QString Value(const QString& sql)
    {
        const auto rows = Rows(sql);
        // The first column of the first row, or a null QString when there is no row.
        return rows.empty() || rows[0].isEmpty() ? QString() : rows[0][0];
    }

    void Exec(const QString& sql)
    {
        char* error = nullptr;
        // sqlite3_exec runs each semicolon-separated statement in turn and stops at the first that
        // fails, leaving the earlier ones applied.
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    // The detail column of EXPLAIN QUERY PLAN, one line per step.
    QString QueryPlan(const QString& sql)
    {
        QStringList details;
        // The detail text is the last column of each plan row.
        for (const auto& row : Rows(QStringLiteral("explain query plan ") + sql))
            details << row.back();
        return details.join(u'\n');
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace qelvano::testing
