#include "goods/CodeAssignment.h"

#include "goods/GoodsDatabase.h"
#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/UserInteraction.h"

using namespace Qt::StringLiterals;

namespace qelvano {

int AssignClassificationCodes(SalesList& list, GoodsDatabase& database)
{
    // The lookups share one read transaction, begun at the first of them, so a list
    // without a line to look up never touches the database.
    struct Lookups {
        GoodsDatabase& database;
        bool begun = false;
        void Begin()
        {
            if (!begun)
                database.BeginLookups();
            begun = true;
        }
        ~Lookups()
        {
            if (begun)
                database.EndLookups();
        }
    } lookups{database};
    int assigned = 0;
    for (int i = 0; i < list.LineCount(); ++i) {
        if (IsNull(list.GetValue(i, GoodsName)))
            continue;
        const QString name = TrimControl(list.GetText(i, GoodsName));
        if (name.isEmpty() || !IsNull(list.GetValue(i, TaxClassCode)))
            continue;
        lookups.Begin();
        const std::optional<GoodsRecord> goods = database.FindGoodsByName(name);
        if (!goods)
            continue;
        // Both are written even when empty: the line then counts as coded from now on.
        list.SetValue(i, TaxClassCode, goods->text(GoodsRecord::SSFLBM));
        list.SetValue(i, TaxClassName, goods->text(GoodsRecord::SSFLBMMC));
        ++assigned;
    }
    return assigned;
}

void AutoAssignCodes(SalesList& list, GoodsDatabase& database, UserInteraction& ui, SalesListView& view)
{
    if (!ui.AskYesNo(u"根据自定义商品库自动赋值税收分类编码？"_s))
        return;
    view.ShowSalesLevel();
    // The lines assigned before a failure keep their codes and are shown either way.
    struct Batch {
        SalesListView& view;
        explicit Batch(SalesListView& v) : view(v) { view.BeginLinesUpdate(); }
        ~Batch() { view.EndLinesUpdate(); }
    } batch(view);
    AssignClassificationCodes(list, database);
}

} // namespace qelvano
