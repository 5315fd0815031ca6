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

// The file opened for reading only: never created, an empty name is no file (as for the
// catalogue). Throws a DatabaseError with SQLite's text.
void OpenReadOnly(const QString& path, Connection& connection)
{
    if (path.isEmpty())
        throw DatabaseError(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    const QString absolute = QFileInfo(path).absoluteFilePath();
#ifdef Q_OS_WIN
    const QByteArray name = absolute.toUtf8();
#else
    const QByteArray name = QFile::encodeName(absolute);
#endif
    const int rc = sqlite3_open_v2(name.constData(), &connection.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QString::fromUtf8(connection.db ? sqlite3_errmsg(connection.db) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(connection.db, 5000);
}

// Whether the file's code table has the columns and search index of this version. True as
// well when the file cannot be read: the reading itself then reports why.
bool HasCurrentCodeTable(const QString& path)
{
    try {
        Connection connection;
        OpenReadOnly(path, connection);
        SqliteStatement check(connection.db,
                              "select (select count(*) from pragma_table_info('ssflbm') where name = 'SM'),"
                              " (select count(*) from sqlite_master where name = 'ssflbm_fts')");
        if (!check.Step())
            return true;
        return check.ColumnText(0) != u"0"_s && check.ColumnText(1) != u"0"_s;
    } catch (const DatabaseError&) {
        return true;
    }
}

constexpr const char* kCodeColumns = "s.SPBM, s.SPMC, s.SPBMJC, s.HZX, s.ZZSSL, s.ZZSTSGL, s.GJZ, s.SM";

OfficialCode ReadCode(const SqliteStatement& row)
{
    OfficialCode code;
    code.code = row.ColumnText(0).value_or(QString());
    code.name = row.ColumnText(1).value_or(QString());
    code.shortName = row.ColumnText(2).value_or(QString());
    code.summary = row.ColumnText(3).value_or(QString()) == u"Y"_s;
    code.rates = SplitRates(row.ColumnText(4).value_or(QString()));
    code.specialManagement = row.ColumnText(5).value_or(QString());
    code.keywords = row.ColumnText(6).value_or(QString());
    code.description = row.ColumnText(7).value_or(QString());
    return code;
}

// `text` for LIKE ... ESCAPE '\\': its own % and _ match only themselves.
QString LikeEscaped(const QString& text)
{
    QString escaped = text;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    return escaped;
}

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

const QString& DatabaseCodeTable::Source()
{
    if (source_.isEmpty()) {
        source_ = path_;
        const QString shipped = path_ + u".dist"_s;
        if (!path_.isEmpty() && QFileInfo::exists(shipped) && !HasCurrentCodeTable(path_))
            source_ = shipped;
    }
    return source_;
}

void DatabaseCodeTable::Load()
{
    const QString& source = Source();
    try {
        Connection connection;
        OpenReadOnly(source, connection);
        auto loaded = std::make_unique<Loaded>();
        {
            SqliteStatement select(connection.db, (u"select %1 from ssflbm s"_s.arg(QLatin1StringView(kCodeColumns))).toUtf8().constData());
            while (select.Step()) {
                OfficialCode code = ReadCode(select);
                const QString key = code.code;
                loaded->codes.insert(key, std::move(code));
            }
        }
        loaded_ = std::move(loaded);
    } catch (const DatabaseError& e) {
        throw DatabaseError(e.code(), e.sqliteText(), CatalogueErrorText(e.code(), e.sqliteText(), source));
    }
}

std::vector<OfficialCode> DatabaseCodeTable::Search(const QString& text, int limit)
{
    const QString wanted = text.trimmed();
    std::vector<OfficialCode> found;
    if (wanted.isEmpty() || limit <= 0)
        return found;
    bool digitsOnly = true;
    for (const QChar c : wanted)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    const QString columns = QLatin1StringView(kCodeColumns);
    QString sql;
    QString parameter;
    if (digitsOnly) {
        sql = u"select %1 from ssflbm s where s.SPBM like ?1 order by s.SPBM limit ?2"_s.arg(columns);
        parameter = wanted + u'%';
    } else if (wanted.toUcs4().size() >= 3) {
        // The trigram index finds any substring of three characters or more; a match in
        // the name counts most, one in the long description least.
        sql = u"select %1 from ssflbm_fts f join ssflbm s on s.rowid = f.rowid where ssflbm_fts match ?1 "
              "order by bm25(ssflbm_fts, 10.0, 5.0, 3.0, 1.0), s.SPBM limit ?2"_s.arg(columns);
        parameter = u'"' + QString(wanted).replace(u"\""_s, u"\"\""_s) + u'"';
    } else {
        // One or two characters make no trigram: the 4,236 rows are read through.
        sql = u"select %1 from ssflbm s where s.SPMC like ?1 escape '\\' or s.SPBMJC like ?1 escape '\\' "
              "or s.GJZ like ?1 escape '\\' or s.SM like ?1 escape '\\' "
              "order by case when s.SPMC like ?1 escape '\\' then 0 when s.SPBMJC like ?1 escape '\\' then 1 "
              "when s.GJZ like ?1 escape '\\' then 2 else 3 end, s.SPBM limit ?2"_s.arg(columns);
        parameter = u'%' + LikeEscaped(wanted) + u'%';
    }
    const QString& source = Source();
    try {
        Connection connection;
        OpenReadOnly(source, connection);
        SqliteStatement select(connection.db, sql.replace(u"?2"_s, QString::number(limit)).toUtf8().constData());
        select.Bind(1, parameter);
        while (select.Step())
            found.push_back(ReadCode(select));
    } catch (const DatabaseError& e) {
        throw DatabaseError(e.code(), e.sqliteText(), CatalogueErrorText(e.code(), e.sqliteText(), source));
    }
    return found;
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
