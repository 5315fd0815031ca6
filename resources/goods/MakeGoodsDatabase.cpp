// Build tool: makes the goods database "data.dll" from the schema script and the official
// table of tax classification codes: tab-separated with the header
// "SPBM SPMC SPBMJC HZX ZZSSL ZZSTSGL GJZ SM" (the shipped table), or CSV with the header
// "SPBM,SPMC" (code and name only; the other columns are left empty).
//
//   qelvano-make-goods-db SCHEMA.sql CODES.tsv|CODES.csv TARGET
//
// A missing TARGET is written beside itself under a temporary name and renamed into place
// once complete, so an interrupted build never leaves a half-filled file. An existing
// TARGET may hold a user's goods catalogue: it is never replaced. Tables and indexes of
// the schema that it lacks are added, and only the rows of the code table are renewed,
// all in one transaction; the catalogue and the staging table are not touched. The code
// table holds no user data, so it is dropped and made anew from the schema: a file made
// when the table had fewer columns gets the present ones.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The columns of the code table, in the order of the tab-separated file and of the table.
const std::vector<std::string> kCodeColumns = {"SPBM", "SPMC", "SPBMJC", "HZX", "ZZSSL", "ZZSTSGL", "GJZ", "SM"};

// One row of the code table: a value for each of kCodeColumns.
struct CodeRow {
    std::vector<std::string> values;
};

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The code table is plain CSV as spreadsheet programs write it: comma separated, fields
// optionally in double quotes with "" for a quote inside, LF or CR LF line ends, an
// optional UTF-8 byte order mark.
std::vector<std::vector<std::string>> ParseCsv(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        record.push_back(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        if (!(record.size() == 1 && record[0].empty()))
            records.push_back(record);
        record.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            endRecord();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // the LF ends the record
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw Failure("unterminated quoted field at the end of the code table");
    if (!field.empty() || !record.empty())
        endRecord();
    return records;
}

// The tab-separated table: no quoting (no field holds a tab or a line end), LF or CR LF
// line ends, an optional UTF-8 byte order mark.
std::vector<std::vector<std::string>> ParseTsv(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> record;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            record.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<CodeRow> ReadCodeTable(const fs::path& path)
{
    const std::string text = ReadWholeFile(path);
    const bool tabSeparated = text.substr(0, text.find('\n')).find('\t') != std::string::npos;
    const auto records = tabSeparated ? ParseTsv(text) : ParseCsv(text);
    const std::vector<std::string> header =
        tabSeparated ? kCodeColumns : std::vector<std::string>{"SPBM", "SPMC"};
    if (records.empty() || records[0] != header)
        throw Failure(path.string() + (tabSeparated ? ": the first line must be the tab-separated columns "
                                                      "SPBM SPMC SPBMJC HZX ZZSSL ZZSTSGL GJZ SM"
                                                    : ": the first line must be SPBM,SPMC"));
    std::vector<CodeRow> rows;
    std::set<std::string> seen;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto& r = records[i];
        const std::string where = path.string() + ": record " + std::to_string(i + 1);
        if (r.size() != header.size())
            throw Failure(where + " has " + std::to_string(r.size()) + " fields instead of "
                          + std::to_string(header.size()));
        if (r[0].empty() || r[0].find_first_not_of("0123456789") != std::string::npos)
            throw Failure(where + ": the code \"" + r[0] + "\" is not made of digits");
        if (r[1].empty())
            throw Failure(where + ": the name is empty");
        if (tabSeparated && r[3] != "Y" && r[3] != "N")
            throw Failure(where + ": HZX must be Y or N");
        if (!seen.insert(r[0]).second)
            throw Failure(where + ": the code " + r[0] + " appears twice");
        CodeRow row{r};
        row.values.resize(kCodeColumns.size());
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        throw Failure(path.string() + ": no codes");
    return rows;
}

class Database {
public:
    Database(const fs::path& path, int flags)
    {
        if (sqlite3_open_v2(path.string().c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw Failure(path.string() + ": " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        // A running program may hold the file for a moment.
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw Failure(message);
        }
    }

    // (type, name, sql) of every table and index the schema made, tables first.
    std::vector<std::vector<std::string>> SchemaObjects()
    {
        std::vector<std::vector<std::string>> objects;
        Query("select type, name, sql from sqlite_master where sql is not null "
              "order by type <> 'table', rowid",
              [&](sqlite3_stmt* s) {
                  objects.push_back({Text(s, 0), Text(s, 1), Text(s, 2)});
              });
        return objects;
    }

    bool HasObject(const std::string& type, const std::string& name)
    {
        bool found = false;
        Query("select 1 from sqlite_master where type = ?1 and name = ?2", [&](sqlite3_stmt*) { found = true; },
              {type, name});
        return found;
    }

    // Fills the (empty, just made) code table. Empty fields other than the code and the
    // name are stored as NULL, as an absent value.
    void InsertCodes(const std::vector<CodeRow>& rows)
    {
        std::string columns, parameters;
        for (std::size_t c = 0; c < kCodeColumns.size(); ++c) {
            columns += (c ? "," : "") + kCodeColumns[c];
            parameters += (c ? ",?" : "?") + std::to_string(c + 1);
        }
        const std::string sql = "insert into ssflbm (" + columns + ") values (" + parameters + ")";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK)
            throw Failure(sqlite3_errmsg(db_));
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.values.size(); ++c) {
                const std::string& value = row.values[c];
                if (value.empty() && c >= 2)
                    sqlite3_bind_null(insert, int(c + 1));
                else
                    sqlite3_bind_text(insert, int(c + 1), value.c_str(), int(value.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                const std::string message = sqlite3_errmsg(db_);
                sqlite3_finalize(insert);
                throw Failure(message);
            }
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (HasObject("table", "ssflbm_fts"))
            Exec("insert into ssflbm_fts (ssflbm_fts) values ('rebuild')");
    }

private:
    template <typename OnRow>
    void Query(const char* sql, OnRow onRow, const std::vector<std::string>& parameters = {})
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw Failure(sqlite3_errmsg(db_));
        for (std::size_t i = 0; i < parameters.size(); ++i)
            sqlite3_bind_text(s, int(i + 1), parameters[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            onRow(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw Failure(sqlite3_errmsg(db_));
    }

    static std::string Text(sqlite3_stmt* s, int column)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return text ? text : "";
    }

    sqlite3* db_ = nullptr;
};

void MakeNew(const std::string& schema, const std::vector<CodeRow>& codes, const fs::path& target)
{
    fs::path temporary = target;
    temporary += ".new";
    fs::remove(temporary);
    try {
        {
            Database db(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            db.Exec(schema);
            db.Exec("begin");
            db.InsertCodes(codes);
            db.Exec("commit");
        }
        fs::rename(temporary, target);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

void Renew(const std::string& schema, const std::vector<CodeRow>& codes, const fs::path& target)
{
    // The schema script is run on an empty database first; whatever it made that the
    // target lacks is then made in the target the same way. This works whether or not
    // the script's statements are written to skip existing objects.
    Database reference(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    reference.Exec(schema);

    Database db(target, SQLITE_OPEN_READWRITE);
    db.Exec("begin immediate");
    try {
        // Dropping the table drops its indexes too; they and its search index are made
        // again below.
        db.Exec("drop table if exists ssflbm_fts");
        db.Exec("drop table if exists ssflbm");
        for (const auto& object : reference.SchemaObjects())
            if (!db.HasObject(object[0], object[1]))
                db.Exec(object[2]);
        db.InsertCodes(codes);
        db.Exec("commit");
    } catch (...) {
        try {
            db.Exec("rollback");
        } catch (const Failure&) {
        }
        throw;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SCHEMA.sql CODES.tsv|CODES.csv TARGET\n", argv[0]);
        return 2;
    }
    try {
        const std::string schema = ReadWholeFile(argv[1]);
        const auto codes = ReadCodeTable(argv[2]);
        const fs::path target = argv[3];
        if (fs::exists(target))
            Renew(schema, codes, target);
        else
            MakeNew(schema, codes, target);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[3], e.what());
        return 1;
    }
}
