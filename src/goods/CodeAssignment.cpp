#include "goods/CodeAssignment.h"

#include "goods/GoodsDatabase.h"
#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/UserInteraction.h"

using namespace Qt::StringLiterals;

namespace qelvano {

int AssignClassificationCodes(SalesList& list, GoodsDatabase& database, QStringList* notFound)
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
        if (!goods) {
            if (notFound && !notFound->contains(name))
                notFound->append(name);
            continue;
        }
        // Both are written even when empty: the line then counts as coded from now on.
        list.SetValue(i, TaxClassCode, goods->text(GoodsRecord::SSFLBM));
        list.SetValue(i, TaxClassName, goods->text(GoodsRecord::SSFLBMMC));
        ++assigned;
    }
    return assigned;
}

QString CodeAssignmentReport(int assigned, const QStringList& notFound)
{
    QString text = u"已为 %1 行商品填入税收分类编码。"_s.arg(assigned);
    if (notFound.isEmpty())
        return text;
    constexpr qsizetype kNamed = 20;
    text += u"\r\n\r\n以下 %1 个商品名称在自定义商品库中没有找到：\r\n"_s.arg(notFound.size());
    text += notFound.mid(0, kNamed).join(u"\r\n"_s);
    if (notFound.size() > kNamed)
        text += u"\r\n……另有 %1 个商品名称没有找到。"_s.arg(notFound.size() - kNamed);
    return text;
}

void AutoAssignCodes(SalesList& list, GoodsDatabase& database, UserInteraction& ui, SalesListView& view)
{
    if (!ui.AskYesNo(u"根据自定义商品库自动赋值税收分类编码？"_s))
        return;
    view.ShowSalesLevel();
    int assigned = 0;
    QStringList notFound;
    {
        // The lines assigned before a failure keep their codes and are shown either way.
        struct Batch {
            SalesListView& view;
            explicit Batch(SalesListView& v) : view(v) { view.BeginLinesUpdate(); }
            ~Batch() { view.EndLinesUpdate(); }
        } batch(view);
        assigned = AssignClassificationCodes(list, database, &notFound);
    }
    ui.ShowInformation(CodeAssignmentReport(assigned, notFound));
}

} // namespace qelvano
