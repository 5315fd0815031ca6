#include "goods/OfficialCodeTable.h"

#include "goods/CatalogueErrorText.h"
#include "goods/DatabaseError.h"
#include "goods/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qelvano {

// 4,236 codes take well under a megabyte: the whole table is read once, and every line's
// lookup is a hash lookup instead of a statement.
struct DatabaseCodeTable::Loaded {
    QHash<QString, OfficialCode> codes;
};

namespace {

// Closes the connection when the scope ends.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

} // namespace

QStringList SplitRates(const QString& rates)
{
    QStringList result;
    for (const QString& part : rates.split(u'、')) {
        const QString rate = part.trimmed();
        if (!rate.isEmpty())
            result.append(rate);
    }
    return result;
}

DatabaseCodeTable::DatabaseCodeTable(QString path) : path_(std::move(path)) {}
DatabaseCodeTable::~DatabaseCodeTable() = default;

void DatabaseCodeTable::Load()
{
    try {
        // As for the catalogue: never created, an empty name is no file.
        if (path_.isEmpty())
            throw DatabaseError(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
        const QString absolute = QFileInfo(path_).absoluteFilePath();
#ifdef Q_OS_WIN
        const QByteArray name = absolute.toUtf8();
#else
        const QByteArray name = QFile::encodeName(absolute);
#endif
        Connection connection;
        const int rc = sqlite3_open_v2(name.constData(), &connection.db, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK)
            throw DatabaseError(rc, QString::fromUtf8(connection.db ? sqlite3_errmsg(connection.db) : sqlite3_errstr(rc)));
        sqlite3_busy_timeout(connection.db, 5000);
        auto loaded = std::make_unique<Loaded>();
        {
            SqliteStatement select(connection.db,
                                   "select SPBM, SPMC, SPBMJC, HZX, ZZSSL, ZZSTSGL, GJZ, SM from ssflbm");
            while (select.Step()) {
                OfficialCode code;
                code.code = select.ColumnText(0).value_or(QString());
                code.name = select.ColumnText(1).value_or(QString());
                code.shortName = select.ColumnText(2).value_or(QString());
                code.summary = select.ColumnText(3).value_or(QString()) == u"Y"_s;
                code.rates = SplitRates(select.ColumnText(4).value_or(QString()));
                code.specialManagement = select.ColumnText(5).value_or(QString());
                code.keywords = select.ColumnText(6).value_or(QString());
                code.description = select.ColumnText(7).value_or(QString());
                loaded->codes.insert(code.code, std::move(code));
            }
        }
        loaded_ = std::move(loaded);
    } catch (const DatabaseError& e) {
        throw DatabaseError(e.code(), e.sqliteText(), CatalogueErrorText(e.code(), e.sqliteText(), path_));
    }
}

std::optional<OfficialCode> DatabaseCodeTable::Find(const QString& code)
{
    if (!loaded_)
        Load();
    const auto found = loaded_->codes.constFind(code);
    if (found == loaded_->codes.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace qelvano
