#include "goods/CatalogueListing.h"

#include "goods/GoodsDatabase.h"

namespace qelvano {

QString CatalogueColumnCaption(int column)
{
    static const char16_t* const captions[kCatalogueColumnCount] = {
        u"序号", u"自定义编码", u"商品名称", u"税收分类编码", u"税收分类名称", u"税率"};
    return column >= 0 && column < kCatalogueColumnCount ? QString::fromUtf16(captions[column]) : QString();
}

std::vector<CatalogueRow> ListCatalogueRows(GoodsDatabase& database)
{
    std::vector<GoodsRecord> records = database.ListCatalogue();
    std::vector<CatalogueRow> rows;
    rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GoodsRecord& r = records[i];
        rows.push_back({QString::number(i + 1), r.text(GoodsRecord::BM), r.text(GoodsRecord::MC),
                        r.text(GoodsRecord::SSFLBM), r.text(GoodsRecord::SSFLBMMC), r.text(GoodsRecord::SL)});
    }
    return rows;
}

} // namespace qelvano
