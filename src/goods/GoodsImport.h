#pragma once
#include "goods/GoodsRecord.h"

#include <QString>
#include <optional>
#include <vector>

namespace qelvano {

class GoodsDatabase;
class UserInteraction;

// What loading a goods export file for review gave: the file read, its goods staged in
// ls_qyspbm for a later save. The goods dialog shows `rows`; the command-line companion
// reports the outcome in its exit status.
struct GoodsFileLoad {
    enum class Outcome { Rejected, Unreadable, Accepted };
    Outcome outcome = Outcome::Rejected;
    // The goods in file order, up to and including the one whose staging failed.
    std::vector<GoodsRecord> rows;
    // Rejected or unreadable: why. Accepted: the reader's error for a line with more than
    // 17 fields, after which no line was read.
    std::optional<QString> fileError;
    // A database failure while clearing or filling the staging table; loading ended there.
    std::optional<QString> stagingError;

    bool FileAccepted() const { return outcome == Outcome::Accepted; }
};

// Reads the file, and when it is accepted clears the staging table and stages its goods
// in file order. Nothing reaches the database unless the whole file could be read and
// was accepted. Shows nothing.
GoodsFileLoad LoadGoodsFile(const QString& path, GoodsDatabase& database);

// Shows what loading has to tell, in the order it happened: the format message in a plain
// box, or an unreadable file's error; a staging failure; the error of a line with too many
// fields.
void ReportGoodsFileLoad(const GoodsFileLoad& load, UserInteraction& ui);

// "保存商品": asks "将表中的这些商品名单保存到自定义商品库？"; on Yes merges the staged goods into
// the catalogue (replacing same-named goods when `overwrite`) and shows "保存成功!". True
// when the goods were saved; a database failure is shown and gives false.
bool SaveStagedGoods(GoodsDatabase& database, bool overwrite, UserInteraction& ui);

} // namespace qelvano
