/*
 * Gives each goods field's column name and UTF-8 caption from one table indexed by field number.
 */
#include "goods/GoodsRecord.h"

namespace qelvano {

namespace {

struct FieldNames {
    const char* column;
    const char* caption; // UTF-8
};

// Rows must follow the GoodsRecord::Field order, because the field number indexes this array.
constexpr FieldNames kFieldNames[GoodsRecord::kFieldCount] = {
    {"BM", "自定义编码"},
    {"MC", "商品名称"},
    {"JM", "简码"},
    {"SPSM", "商品税目"},
    {"SL", "税率"},
    {"GGXH", "规格型号"},
    {"JLDW", "计量单位"},
    {"DJ", "单价"},
    {"HSJBZ", "含税价标志"},
    {"YCBZ", "隐藏标志"},
    {"ZWHZYQT", "中外合作油气田"},
    {"SSFLBM", "税收分类编码"},
    {"SFXSYHZC", "是否享受优惠政策"},
    {"SSFLBMMC", "税收分类编码名称"},
    {"SYZCLX", "优惠政策类型"},
    {"LSLBS", "零税率标识"},
    {"BMBBH", "编码版本号"},
};

} // namespace

// `field` must lie from 0 to kFieldCount - 1, the table's index range.
const char* GoodsColumnName(int field)
{
    return kFieldNames[field].column;
}

QString GoodsFieldCaption(int field)
{
    return QString::fromUtf8(kFieldNames[field].caption);
}

} // namespace qelvano
