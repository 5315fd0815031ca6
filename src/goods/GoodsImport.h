#pragma once
#include "goods/GoodsRecord.h"

#include <QString>
#include <optional>
#include <vector>

namespace qelvano {

class GoodsDatabase;
class UserInteraction;

// What loading a goods export file for review gave. The goods stay in memory until they
// are saved: the staging table is shared by every window and qelvano-cli working on the
// same catalogue, so it is only filled inside the save's own write transaction.
struct GoodsFileLoad {
    enum class Outcome { Rejected, Unreadable, Accepted };
    Outcome outcome = Outcome::Rejected;
    // The goods in file order.
    std::vector<GoodsRecord> rows;
    // Rejected or unreadable: why. Accepted: the reader's error for a line with more than
    // 17 fields, after which no line was read.
    std::optional<QString> fileError;

    bool FileAccepted() const { return outcome == Outcome::Accepted; }
};

// Reads the file. Touches no database and shows nothing.
GoodsFileLoad LoadGoodsFile(const QString& path);

// Shows what loading has to tell: the format message in a plain box, an unreadable file's
// error, or the error of a line with too many fields.
void ReportGoodsFileLoad(const GoodsFileLoad& load, UserInteraction& ui);

// "保存商品": asks "将表中的这些商品名单保存到自定义商品库？"; on Yes brings `goods` into the
// catalogue through the staging table in one write transaction (replacing same-named goods
// when `overwrite`) and shows "保存成功!". True when the goods were saved; a database
// failure is shown, changes nothing and gives false.
bool SaveGoods(GoodsDatabase& database, const std::vector<GoodsRecord>& goods, bool overwrite, UserInteraction& ui);

} // namespace qelvano
