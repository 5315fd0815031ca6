#include "invoice/InvoiceLine.h"

namespace qelvano {

FieldKind KindOfColumn(int column)
{
    switch (column) {
    case LineNo: return FieldKind::Integer;
    case Amount: return FieldKind::Money;
    case DeductionAmount: return FieldKind::Number;
    default: return FieldKind::Text;
    }
}

QString ColumnCaption(int column)
{
    static const char16_t* const captions[kColumnCount] = {
        u"序号", u"商品名称", u"规格型号", u"计量单位", u"数量", u"单价(含税)", u"金额(含税)", u"税率",
        u"税收分类编码", u"税收分类名称", u"企业自编码", u"是否使用优惠政策", u"零税率标识", u"优惠政策说明",
        u"差额税计算扣除额"};
    return column >= 0 && column < kColumnCount ? QString::fromUtf16(captions[column]) : QString();
}

} // namespace qelvano
