#include "app/BuyerDataGroup.h"

#include "app/FormWidgets.h"
#include "invoice/InvoiceHeader.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qelvano {

BuyerDataGroup::BuyerDataGroup(InvoiceHeader& header, QWidget* parent) : QGroupBox(u"购货单位"_s, parent)
{
    setAlignment(Qt::AlignHCenter);
    Edit_GFMC = MakeField(this, u"名        称："_s, {15, 29}, {101, 27, 386, kFieldHeight}, HeaderLimits::BuyerName);
    Edit_GFSH = MakeField(this, u"纳税人识别号："_s, {15, 54}, {101, 51, 386, kFieldHeight}, HeaderLimits::BuyerTaxNo,
                          GbkLengthValidator::Characters::UpperCase);
    Edit_GFDZDH = MakeField(this, u"地 址、电 话："_s, {15, 78}, {101, 76, 386, kFieldHeight},
                            HeaderLimits::BuyerAddressPhone);
    Edit_YHZH = MakeField(this, u"开户行及账号："_s, {15, 103}, {101, 101, 386, kFieldHeight},
                          HeaderLimits::BuyerBankAccount);
    Edit_BZ = MakeField(this, u"备        注："_s, {15, 128}, {101, 126, 386, kFieldHeight}, HeaderLimits::Remarks);

    // Placeholder texts of the layout; start-up empties them before the window shows.
    Edit_GFMC->setText(u"购方名称"_s);
    Edit_GFSH->setText(u"购方税号"_s);
    Edit_GFDZDH->setText(u"购方地址电话"_s);
    Edit_YHZH->setText(u"开户行及账号"_s);

    const std::pair<QLineEdit*, QString*> fields[] = {{Edit_GFMC, &header.BuyerName},
                                                      {Edit_GFSH, &header.BuyerTaxNo},
                                                      {Edit_GFDZDH, &header.BuyerAddressPhone},
                                                      {Edit_YHZH, &header.BuyerBankAccount},
                                                      {Edit_BZ, &header.Remarks}};
    for (auto [edit, text] : fields) {
        *text = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [text](const QString& t) { *text = t; });
    }
}

std::vector<QWidget*> BuyerDataGroup::fieldsInOrder() const
{
    return {Edit_GFMC, Edit_GFSH, Edit_GFDZDH, Edit_YHZH, Edit_BZ};
}

void BuyerDataGroup::clearFields()
{
    for (QLineEdit* field : {Edit_GFMC, Edit_GFSH, Edit_GFDZDH, Edit_YHZH, Edit_BZ})
        field->clear();
}

} // namespace qelvano
