#pragma once
#include <QString>
#include <array>
#include <optional>

namespace qelvano {

// One custom goods entry: 17 text fields in the catalogue's column order. A field is
// present (possibly empty text) or absent (NULL in the database); the present fields
// always form a leading run.
struct GoodsRecord {
    static constexpr int kFieldCount = 17;
    enum Field : int {
        BM, MC, JM, SPSM, SL, GGXH, JLDW, DJ, HSJBZ, YCBZ, ZWHZYQT, SSFLBM, SFXSYHZC, SSFLBMMC, SYZCLX, LSLBS, BMBBH
    };
    std::array<std::optional<QString>, kFieldCount> fields;

    // Absent fields read as empty text.
    QString text(Field f) const { return fields[f].value_or(QString()); }
    bool present(Field f) const { return fields[f].has_value(); }
};

// Column names, in field order: "BM", "MC", …
const char* GoodsColumnName(int field);
// The goods dialog's caption of a field: "自定义编码", "商品名称", …
QString GoodsFieldCaption(int field);

} // namespace qelvano
