#include "app/InvoiceFileGroup.h"

#include "app/FormWidgets.h"
#include "invoice/InvoiceHeader.h"
#include "output/DigitalWorkbookColumns.h"
#include "output/InvoiceSerial.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// The controls fill the group's width, whatever the window leaves it: the labels at the left
// margin, the fields from kFieldX to the right margin.
constexpr int kMargin = 6;
constexpr int kFieldX = 78;

} // namespace

InvoiceFileGroup::InvoiceFileGroup(InvoiceHeader& header, QWidget* parent)
    : QGroupBox(u"开票文件格式"_s, parent), header_(header)
{
    setAlignment(Qt::AlignHCenter);
    Combo_KPWJGS = new QComboBox(this);
    Combo_KPWJGS->setEditable(false);
    Combo_KPWJGS->addItems({u"金税盘（XML）"_s, u"数电票批量导入（Excel）"_s});
    Combo_KPWJGS->setGeometry(kMargin, 24, 184, kFieldHeight);
    Combo_KPWJGS->setToolTip(u"金税盘（XML）：金税盘版开票软件导入的XML开票文件。\n"
                             "数电票批量导入（Excel）：电子税务局数电票批量开票导入用的Excel文件。"_s);

    typeLabel_ = new QLabel(u"发票类型："_s, this);
    typeLabel_->move(kMargin + 12, 53);
    typeLabel_->adjustSize();
    Combo_FPLX = new QComboBox(this);
    Combo_FPLX->setEditable(false);
    Combo_FPLX->addItems({DigitalInvoiceTypeText(false), DigitalInvoiceTypeText(true)});
    Combo_FPLX->setGeometry(kFieldX, 51, 109, kFieldHeight);

    serialLabel_ = new QLabel(u"发票流水号："_s, this);
    serialLabel_->move(kMargin, 78);
    serialLabel_->adjustSize();
    Edit_FPLSH = new QLineEdit(this);
    Edit_FPLSH->setGeometry(kFieldX, 76, 109, kFieldHeight);
    Edit_FPLSH->setMaxLength(InvoiceColumn(InvSerial).limit);
    Edit_FPLSH->setToolTip(u"电子税务局用发票流水号区分每张发票，最多20个字符；拆成多张发票时依次加 -1、-2……"_s);

    connect(Combo_KPWJGS, &QComboBox::currentIndexChanged, this, [this](int index) {
        header_.FileFormat = index == 1 ? InvoiceFileFormat::DigitalWorkbook : InvoiceFileFormat::GoldenTaxXml;
        showDigitalFields();
        emit formatChanged();
    });
    connect(Combo_FPLX, &QComboBox::currentIndexChanged, this, [this](int index) {
        header_.InvoiceType = index == 1 ? DigitalInvoiceType::Special : DigitalInvoiceType::Ordinary;
    });
    connect(Edit_FPLSH, &QLineEdit::textChanged, this, [this](const QString& text) { header_.InvoiceSerial = text; });
    showDigitalFields();
}

void InvoiceFileGroup::showSettings(const InvoiceHeader& loaded)
{
    Combo_KPWJGS->setCurrentIndex(loaded.FileFormat == InvoiceFileFormat::DigitalWorkbook ? 1 : 0);
    Combo_FPLX->setCurrentIndex(loaded.InvoiceType == DigitalInvoiceType::Special ? 1 : 0);
    header_.FileFormat = loaded.FileFormat;
    header_.InvoiceType = loaded.InvoiceType;
    renewSerial();
    showDigitalFields();
}

void InvoiceFileGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    Combo_KPWJGS->resize(width() - 2 * kMargin, kFieldHeight);
    Combo_FPLX->resize(width() - kFieldX - kMargin, kFieldHeight);
    Edit_FPLSH->resize(width() - kFieldX - kMargin, kFieldHeight);
}

void InvoiceFileGroup::renewSerial()
{
    Edit_FPLSH->setText(DefaultInvoiceSerial());
}

void InvoiceFileGroup::showDigitalFields()
{
    const bool digital = Combo_KPWJGS->currentIndex() == 1;
    for (QWidget* w : {static_cast<QWidget*>(typeLabel_), static_cast<QWidget*>(Combo_FPLX),
                       static_cast<QWidget*>(serialLabel_), static_cast<QWidget*>(Edit_FPLSH)})
        w->setVisible(digital);
}

std::vector<QWidget*> InvoiceFileGroup::fieldsInOrder() const
{
    return {Combo_KPWJGS, Combo_FPLX, Edit_FPLSH};
}

} // namespace qelvano
