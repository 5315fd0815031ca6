#pragma once
#include "goods/GoodsRecord.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace qelvano {

// The goods database "data.dll": the catalogue qyspbm, the staging table ls_qyspbm and
// the official code table ssflbm. Opened on the first statement, never created or
// altered by the program. Every failure throws a DatabaseError carrying SQLite's message.
class GoodsDatabase {
public:
    explicit GoodsDatabase(QString path);
    ~GoodsDatabase();
    GoodsDatabase(const GoodsDatabase&) = delete;
    GoodsDatabase& operator=(const GoodsDatabase&) = delete;

    const QString& path() const { return path_; }

    void ClearStaging();
    void StageGoods(const GoodsRecord& record);
    // Stages a whole file's goods in one transaction; goods staged before a failing one
    // stay staged and the error is rethrown. `staged`, when given, receives how many were.
    void StageAll(const std::vector<GoodsRecord>& records, std::size_t* staged = nullptr);
    void MergeStaging(bool overwrite);
    std::vector<GoodsRecord> ListCatalogue();
    // `name` is already trimmed by the caller.
    std::optional<GoodsRecord> FindGoodsByName(const QString& name);
    // `code` is already trimmed by the caller.
    std::optional<QString> FindClassificationName(const QString& code);

    // Many lookups in a row share one read transaction, so the file is locked and checked
    // once instead of once per lookup. Only lookups may run in between.
    void BeginLookups();
    void EndLookups() noexcept;

private:
    struct Statements;

    sqlite3* Connection();
    Statements& Cached();
    void Stage(const GoodsRecord& record);
    void Execute(const char* sql);
    // Ends the open transaction; when that fails, rolls it back and throws the failure.
    void Commit();
    // Undoes the open transaction, if one is still open, while an earlier error goes on.
    void RollbackQuietly() noexcept;

    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
};

} // namespace qelvano
