#pragma once
#include "goods/GoodsRecord.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace qelvano {

// The goods database "data.dll": the catalogue qyspbm, the staging table ls_qyspbm and
// the official code table ssflbm. Opened on the first statement, never created or
// altered by the program. Every failure throws a DatabaseError whose message names the file
// and what to do, with SQLite's own text below.
class GoodsDatabase {
public:
    explicit GoodsDatabase(QString path);
    ~GoodsDatabase();
    GoodsDatabase(const GoodsDatabase&) = delete;
    GoodsDatabase& operator=(const GoodsDatabase&) = delete;

    const QString& path() const { return path_; }

    // Brings a goods file's goods into the catalogue in one write transaction: clears the
    // staging table ls_qyspbm, stages `records` in file order, and merges them, replacing
    // catalogue goods of the same trimmed name when `overwrite`. The transaction takes the
    // catalogue for writing before it clears anything, so another import (another window,
    // qelvano-cli) waits for the whole of this one and can never empty the staging table
    // between its filling and its merge. On any failure nothing changes; a catalogue kept
    // busy by another program beyond the wait fails with a message saying so.
    void ImportGoods(const std::vector<GoodsRecord>& records, bool overwrite);
    std::vector<GoodsRecord> ListCatalogue();
    // `name` is already trimmed by the caller.
    std::optional<GoodsRecord> FindGoodsByName(const QString& name);
    // `code` is already trimmed by the caller.
    std::optional<QString> FindClassificationName(const QString& code);

    // Many lookups in a row share one read transaction, so the file is locked and checked
    // once instead of once per lookup. Only lookups may run in between.
    void BeginLookups();
    void EndLookups() noexcept;

    // How long a statement waits for another program's lock before it fails (milliseconds).
    static constexpr int kDefaultBusyWaitMs = 5000;
    void SetBusyWait(int milliseconds);

    // Points inside ImportGoods where a test may pause the import, to show that no other
    // connection gets between its steps.
    enum class ImportStep { StagingCleared, GoodsStaged };
    void SetImportStepHook(std::function<void(ImportStep)> hook) { importStepHook_ = std::move(hook); }

private:
    struct Statements;

    // Runs one operation; a DatabaseError leaving it gets the sentence for the user that
    // names this catalogue file.
    template <class Operation>
    auto ForUser(Operation&& operation) -> decltype(operation());

    sqlite3* Connection();
    Statements& Cached();
    void Stage(const GoodsRecord& record);
    void Import(const std::vector<GoodsRecord>& records, bool overwrite);
    void Execute(const char* sql);
    // Ends the open transaction; when that fails, rolls it back and throws the failure.
    void Commit();
    // Undoes the open transaction, if one is still open, while an earlier error goes on.
    void RollbackQuietly() noexcept;

    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    int busyWaitMs_ = kDefaultBusyWaitMs;
    std::function<void(ImportStep)> importStepHook_;
};

} // namespace qelvano
