#pragma once
#include <QString>
#include <array>
#include <vector>

namespace qelvano {

class GoodsDatabase;

// One row of the catalogue listing: 序号, 自定义编码 (BM), 商品名称 (MC),
// 税收分类编码 (SSFLBM), 税收分类名称 (SSFLBMMC), 税率 (SL).
inline constexpr int kCatalogueColumnCount = 6;
using CatalogueRow = std::array<QString, kCatalogueColumnCount>;

QString CatalogueColumnCaption(int column);

// The whole catalogue in listing order (by BM), rows numbered from 1. A database failure
// throws DatabaseError.
std::vector<CatalogueRow> ListCatalogueRows(GoodsDatabase& database);

} // namespace qelvano
