#include "app/IssuingSettingsGroup.h"

#include "app/FormWidgets.h"
#include "invoice/InvoiceHeader.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace qelvano {

IssuingSettingsGroup::IssuingSettingsGroup(InvoiceHeader& header, QWidget* parent)
    : QGroupBox(u"开票设置"_s, parent), header_(header)
{
    setAlignment(Qt::AlignHCenter);
    Edit_FHR = MakeField(this, u"复核人："_s, {57, 29}, {108, 27, 73, kFieldHeight}, HeaderLimits::Reviewer);
    Edit_SKR = MakeField(this, u"收款人："_s, {57, 53}, {108, 51, 73, kFieldHeight}, HeaderLimits::Payee);
    auto* limitLabel = new QLabel(u"不含税开票限额："_s, this);
    limitLabel->move(9, 78);
    limitLabel->adjustSize();
    Combo_KPXE = new QComboBox(this);
    Combo_KPXE->setEditable(false);
    Combo_KPXE->addItems(LimitChoiceTexts());
    Combo_KPXE->setGeometry(108, 76, 73, kFieldHeight);
    Edit_SPBMBBH = MakeField(this, u"商品编码版本："_s, {21, 103}, {108, 101, 41, kFieldHeight},
                             HeaderLimits::CodeVersion, GbkLengthValidator::Characters::VersionNumber);
    Edit_SPBMBBH->setAlignment(Qt::AlignCenter);
    Check_CXEZDCF = new QCheckBox(u"超限额自动拆分"_s, this);
    Check_CXEZDCF->move(21, 126);
    Check_CXEZDCF->adjustSize();
    Check_CXEZDCF->setToolTip(u"不含税合计超过开票限额、或行数超过每张最多行数时，拆成多张发票写入同一开票文件。"_s);
    auto* capLabel = new QLabel(u"每张最多行数："_s, this);
    capLabel->move(21, 153);
    capLabel->adjustSize();
    Edit_MZZDHS = new QSpinBox(this);
    Edit_MZZDHS->setRange(0, kMaxLinesPerInvoiceSetting);
    Edit_MZZDHS->setSpecialValueText(u"不限"_s);
    Edit_MZZDHS->setGeometry(108, 150, 73, kFieldHeight);
    Check_XRYHZCXX = new QCheckBox(u"写入优惠政策信息"_s, this);
    Check_XRYHZCXX->move(21, 176);
    Check_XRYHZCXX->adjustSize();
    Check_XRYHZCXX->setToolTip(u"勾选后，清单的是否使用优惠政策、零税率标识、优惠政策说明和差额税计算扣除额（J 到 M 列）"
                               "写入开票文件；不勾选时写入固定的“不使用、空、空、0”。"_s);

    // Placeholder texts of the layout; start-up replaces them before the window shows.
    Edit_FHR->setText(u"复核人"_s);
    Edit_SKR->setText(u"收款人"_s);
    Edit_SPBMBBH->setText(u"27.0"_s);

    const std::pair<QLineEdit*, QString*> fields[] = {
        {Edit_FHR, &header.Reviewer}, {Edit_SKR, &header.Payee}, {Edit_SPBMBBH, &header.CodeVersion}};
    for (auto [edit, text] : fields) {
        *text = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [text](const QString& t) { *text = t; });
    }
    connect(Combo_KPXE, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            header_.LimitIndex = index;
        emit limitChanged();
    });
    connect(Check_CXEZDCF, &QCheckBox::toggled, this, [this](bool on) {
        header_.SplitOverLimit = on;
        emit splitChanged();
    });
    connect(Check_XRYHZCXX, &QCheckBox::toggled, this, [this](bool on) { header_.WritePolicyColumns = on; });
    connect(Edit_MZZDHS, &QSpinBox::valueChanged, this, [this](int lines) {
        header_.MaxLinesPerInvoice = lines;
        emit splitChanged();
    });
}

std::vector<QWidget*> IssuingSettingsGroup::fieldsInOrder() const
{
    return {Edit_FHR, Edit_SKR, Combo_KPXE, Edit_SPBMBBH, Check_CXEZDCF, Edit_MZZDHS, Check_XRYHZCXX};
}

void IssuingSettingsGroup::showSettings(const InvoiceHeader& loaded)
{
    // An index outside the five choices selects none; it is kept and written back as read.
    header_.LimitIndex = loaded.LimitIndex;
    Combo_KPXE->setCurrentIndex(loaded.LimitIndex >= 0 && loaded.LimitIndex < Combo_KPXE->count() ? loaded.LimitIndex
                                                                                                  : -1);
    // Shown whole, even when a hand-edited settings file holds more than the field takes.
    SetTextBeyondLimit(Edit_FHR, loaded.Reviewer);
    SetTextBeyondLimit(Edit_SKR, loaded.Payee);
    SetTextBeyondLimit(Edit_SPBMBBH, loaded.CodeVersion);
    Edit_MZZDHS->setValue(loaded.MaxLinesPerInvoice);
    Check_CXEZDCF->setChecked(loaded.SplitOverLimit);
    header_.SplitOverLimit = loaded.SplitOverLimit;
    header_.MaxLinesPerInvoice = loaded.MaxLinesPerInvoice;
    Check_XRYHZCXX->setChecked(loaded.WritePolicyColumns);
    header_.WritePolicyColumns = loaded.WritePolicyColumns;
}

} // namespace qelvano
