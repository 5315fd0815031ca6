#include "output/DigitalWorkbookColumns.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace qelvano {

QString DigitalInvoiceSheetName()
{
    return u"1-发票基本信息"_s;
}

QString DigitalDetailSheetName()
{
    return u"2-发票明细信息"_s;
}

const DigitalColumn& InvoiceColumn(int field)
{
    static const DigitalColumn columns[kInvoiceFieldCount] = {
        {u"发票流水号"_s, 20, u"发票流水号"_s},
        {u"发票类型"_s, 10, u"发票类型"_s},
        {u"是否含税"_s, 2, u"是否含税"_s},
        {u"购买方名称"_s, 100, u"购方名称"_s},
        {u"购买方纳税人识别号"_s, 20, u"纳税人识别号"_s},
        {u"购买方地址"_s, 100, u"地址、电话"_s},
        {u"购买方电话"_s, 50, u"地址、电话"_s},
        {u"购买方开户银行"_s, 100, u"开户行及账号"_s},
        {u"购买方银行账号"_s, 100, u"开户行及账号"_s},
        {u"是否展示购买方地址电话银行账号"_s, 20, u"地址、电话"_s},
        {u"备注"_s, 230, u"备注"_s},
        {u"收款人"_s, 16, u"收款人"_s},
        {u"复核人"_s, 16, u"复核人"_s},
    };
    Q_ASSERT(field >= 0 && field < kInvoiceFieldCount);
    return columns[field];
}

const DigitalColumn& DetailColumn(int field)
{
    static const DigitalColumn columns[kDetailFieldCount] = {
        {u"发票流水号"_s, 20, u"发票流水号"_s},
        {u"项目名称"_s, 100, u"商品名称"_s},
        {u"商品和服务税收编码"_s, 20, u"税收分类编码"_s},
        {u"规格型号"_s, 40, u"规格型号"_s},
        {u"单位"_s, 22, u"计量单位"_s},
        {u"数量"_s, 16, u"数量"_s},
        {u"单价"_s, 16, u"单价"_s},
        {u"金额"_s, 16, u"金额"_s},
        {u"税率"_s, 8, u"税率"_s},
        {u"折扣金额"_s, 16, u"金额"_s},
        {u"是否使用优惠政策"_s, 2, u"是否使用优惠政策"_s},
        {u"优惠政策类型"_s, 15, u"优惠政策说明"_s},
    };
    Q_ASSERT(field >= 0 && field < kDetailFieldCount);
    return columns[field];
}

QString DigitalInvoiceTypeText(bool special)
{
    return special ? u"增值税专用发票"_s : u"普通发票"_s;
}

QString ShowBuyerDetailsText(bool addressOrPhone, bool bankOrAccount)
{
    if (addressOrPhone && bankOrAccount)
        return u"展示地址、电话、开户银行及银行账号"_s;
    if (addressOrPhone)
        return u"展示地址、电话"_s;
    if (bankOrAccount)
        return u"展示开户银行、银行账号"_s;
    return {};
}

const QStringList& PolicyTypeChoices()
{
    static const QStringList choices = {
        u"简易征收"_s,       u"稀土产品"_s,         u"免税"_s,           u"不征税"_s,
        u"先征后退"_s,       u"100%先征后退"_s,     u"50%先征后退"_s,    u"按3%简易征收"_s,
        u"按5%简易征收"_s,   u"按5%简易征收减按1.5%计证"_s, u"即征即退30%"_s, u"即征即退50%"_s,
        u"即征即退70%"_s,    u"即征即退100%"_s,     u"超税负3%即征即退"_s, u"超税负8%即征即退"_s,
        u"超税负12%即征即退"_s, u"超税负6%即征即退"_s, u"按2%简易征收"_s,  u"按3%简易征收减按1.5%计征"_s,
    };
    return choices;
}

} // namespace qelvano
