#include "app/GoodsTab.h"

#include "app/CatalogueModel.h"
#include "goods/CatalogueListing.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

namespace qelvano {

GoodsTab::GoodsTab(QWidget* parent) : GridView(new CatalogueModel, parent)
{
    model_ = static_cast<CatalogueModel*>(tableModel());
    setObjectName(QStringLiteral("catalogueGrid"));
    const int presets[kCatalogueColumnCount] = {-1, 101, 88, 103, 124, 75};
    for (int c = 0; c < kCatalogueColumnCount; ++c)
        if (presets[c] > 0)
            setColumnWidth(c, presets[c]);
}

bool GoodsTab::listCatalogue(GoodsDatabase& database, UserInteraction* reportTo)
{
    std::vector<CatalogueRow> rows;
    try {
        rows = ListCatalogueRows(database);
    } catch (const UserError& e) {
        if (reportTo)
            reportTo->ShowError(WithFullStop(e.message()));
        return false;
    }
    // An empty catalogue at start-up keeps the preset widths.
    const bool fit = reportTo || !rows.empty();
    model_->setRows(std::move(rows));
    if (fit)
        fitColumnWidths();
    return true;
}

} // namespace qelvano
