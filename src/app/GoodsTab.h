#pragma once
#include "app/GridView.h"

namespace qelvano {

class CatalogueModel;
class GoodsDatabase;
class UserInteraction;

// The grid level "自定义商品信息": the goods catalogue as the last listing gave it. It
// stays empty until the first listing succeeds.
class GoodsTab : public GridView {
    Q_OBJECT
public:
    explicit GoodsTab(QWidget* parent = nullptr);

    CatalogueModel* catalogueModel() const { return model_; }

    // Lists the catalogue of `database`. A failure is shown through `reportTo` when one is
    // given (a command asked for the listing) and left silent otherwise (start-up), the
    // level keeping what it showed. Returns whether the listing succeeded.
    bool listCatalogue(GoodsDatabase& database, UserInteraction* reportTo);

private:
    CatalogueModel* model_;
};

} // namespace qelvano
