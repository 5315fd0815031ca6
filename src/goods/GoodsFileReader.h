#pragma once
#include "goods/GoodsRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace qelvano {

// What reading a goods export file of the invoicing software gave.
struct GoodsFileReading {
    enum class Outcome {
        Rejected,   // not a goods export file; `error` is GoodsFileFormatMessage()
        Unreadable, // the file could not be read (missing, locked, too large); `error` says why
        Accepted,   // `records` in file order; `error` set when a bad line stopped the reading
    };
    Outcome outcome = Outcome::Rejected;
    std::vector<GoodsRecord> records;
    std::optional<QString> error;
};

// "文件格式不正确，请检查是否是开票软件中导出的自定义商品文件！"
QString GoodsFileFormatMessage();

// Goods export files larger than this are refused: a company's goods list is far smaller,
// and the limits keep the memory a file can claim bounded.
inline constexpr qint64 kMaxGoodsFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxGoodsLines = 200'000;

// Reads the whole file first, so that a file that cannot be read never changes anything.
GoodsFileReading ReadGoodsFile(const QString& path);
// The same rules on a file's bytes.
GoodsFileReading ReadGoodsBytes(QByteArray bytes);

} // namespace qelvano
