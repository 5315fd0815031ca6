#include "app/SalesListPanel.h"

#include "app/FormWidgets.h"
#include "app/GridSortProxy.h"
#include "app/GridView.h"
#include "app/SalesLinesModel.h"
#include "goods/OfficialCodeTable.h"
#include "invoice/InvoiceSplit.h"
#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "output/DigitalWorkbookRows.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

QString TotalText(const std::optional<double>& total)
{
    return total ? TwoDecimalText(*total) : QString();
}

} // namespace

SalesListPanel::SalesListPanel(SalesList& list, QObject* parent) : QObject(parent), list_(list)
{
    BuildCommandBar();
    BuildTotals();
    BuildGrid();
}

void SalesListPanel::BuildCommandBar()
{
    auto* bar = new QWidget;
    commandBar_ = bar;
    bar->setObjectName(u"commandBar"_s);

    Btn_import = MakeButton(bar, u"导入销货清单"_s, u"导入根据销货清单的Excel模板录入的销货清单文件。"_s,
                            QStyle::SP_DialogOpenButton, QRect(13, 22, 140, 25));
    edReadFilename = new QLineEdit(bar);
    edReadFilename->setGeometry(157, 24, 461, 20);
    Btn_Dir = MakeButton(bar, u"复制模板"_s, u"复制开票销货清单的模板文件(Excel表)"_s, QStyle::SP_FileIcon,
                         QRect(623, 22, 90, 25));
    btn_DRSP = MakeButton(bar, u"导入商品"_s, u"导入 从开票软件导出的自定义商品清单，为自动赋码做准备。"_s,
                          QStyle::SP_DirOpenIcon, QRect(722, 22, 90, 25));

    Btn_Output = MakeButton(bar, u"生成开票文件"_s, u"生成可在开票系统中导入的销货清单开票文件（XML格式）。"_s,
                            QStyle::SP_DialogSaveButton, QRect(13, 55, 140, 25));
    Edit_XMLFilename = new QLineEdit(bar);
    Edit_XMLFilename->setGeometry(157, 57, 362, 20);
    btn_CZBM = MakeButton(bar, u"查找编码"_s, u"在税收分类编码表中查找编码，设置到选中的行。"_s,
                          QStyle::SP_FileDialogContentsView, QRect(524, 55, 90, 25));
    btn_help = MakeButton(bar, u"操作说明"_s, u"查阅软件的操作说明"_s, QStyle::SP_DialogHelpButton,
                          QRect(623, 55, 90, 25));
    btn_ZDFM = MakeButton(bar, u"自动赋码"_s, u"根据商品名称自动赋值税收分类编码"_s, QStyle::SP_BrowserReload,
                          QRect(722, 55, 90, 25));
    Btn_exit = MakeButton(bar, u"退出"_s, u"退出软件"_s, QStyle::SP_DialogCloseButton, QRect(819, 55, 90, 25));
    btn_Check = MakeButton(bar, u"开票前检查"_s, u"一次列出销货清单中所有行的错误和警告"_s,
                           QStyle::SP_MessageBoxWarning, QRect(819, 22, 90, 25));

    for (QLineEdit* path : {edReadFilename, Edit_XMLFilename}) {
        path->setReadOnly(true);
        path->setFocusPolicy(Qt::ClickFocus);
    }
    for (QPushButton* button : commandButtons())
        PressOnEnter(button);
}

std::vector<QPushButton*> SalesListPanel::commandButtons() const
{
    return {Btn_import, Btn_Dir, btn_DRSP, btn_Check, Btn_Output, btn_CZBM, btn_help, btn_ZDFM, Btn_exit};
}

void SalesListPanel::BuildTotals()
{
    totalsGroup_ = MakeGroup(u"发票金额、税额"_s, nullptr);
    Edit_JeHJ = MakeField(totalsGroup_, u"含税金额："_s, {33, 29}, {94, 27, 99, kFieldHeight}, 0);
    Edit_JeBhsHJ = MakeField(totalsGroup_, u"不含税金额："_s, {21, 53}, {94, 51, 99, kFieldHeight}, 0);
    Edit_SeHJ = MakeField(totalsGroup_, u"税额："_s, {57, 78}, {94, 76, 99, kFieldHeight}, 0);
    for (QLineEdit* total : {Edit_JeHJ, Edit_JeBhsHJ, Edit_SeHJ}) {
        total->setReadOnly(true);
        // Clicked for copying, passed over by Tab.
        total->setFocusPolicy(Qt::ClickFocus);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void SalesListPanel::BuildGrid()
{
    salesModel_ = new SalesLinesModel(list_);
    salesGrid_ = new GridView(salesModel_);
    salesGrid_->setObjectName(u"salesGrid"_s);
    // Preset widths; the commands that fill the level fit them to the content afterwards.
    const int presets[kColumnCount] = {52, -1, 78, 61, -1, 73, 69, -1, 85, 100, 80, 106, -1, -1, -1};
    for (int c = 0; c < kColumnCount; ++c)
        if (presets[c] > 0)
            salesGrid_->setColumnWidth(c, presets[c]);
    // The lines are shown in the order of 序号.
    salesGrid_->sortByColumn(LineNo, Qt::AscendingOrder);
}

bool SalesListPanel::holding() const
{
    return salesModel_->holding();
}

void SalesListPanel::ShowInvoiceNumbers()
{
    if (salesModel_->holding())
        return;
    const bool wasShown = salesModel_->columnCount() > kColumnCount;
    if (!list_.Header.SplitOverLimit) {
        if (wasShown)
            salesModel_->setInvoiceNumbers(std::nullopt);
        return;
    }
    // The digital platform's workbook splits with its own line cap.
    const bool digital = list_.Header.FileFormat == InvoiceFileFormat::DigitalWorkbook;
    salesModel_->setInvoiceNumbers(
        InvoiceNumbersOfLines(list_, digital ? SplitForDigitalWorkbook(list_) : SplitSalesList(list_)));
    if (!wasShown)
        salesGrid_->fitColumnWidths();
}

bool SalesListPanel::showLine(int line)
{
    // The grid may be sorted on screen: the line's row is found through its proxy.
    const QModelIndex shown = salesGrid_->sortProxy()->mapFromSource(salesModel_->index(line, GoodsName));
    if (!shown.isValid())
        return false;
    salesGrid_->selectRow(shown.row());
    salesGrid_->scrollTo(shown);
    return true;
}

std::vector<int> SalesListPanel::selectedLines() const
{
    return salesGrid_->selectedSourceRows();
}

void SalesListPanel::setClassCode(const std::vector<int>& lines, const OfficialCode& code)
{
    BeginLinesUpdate();
    for (const int line : lines) {
        if (line < 0 || line >= list_.LineCount())
            continue;
        list_.SetValue(line, TaxClassCode, code.code);
        list_.SetValue(line, TaxClassName, code.name);
    }
    EndLinesUpdate();
}

void SalesListPanel::SourcePathChanged()
{
    edReadFilename->setText(list_.SourcePath);
    edReadFilename->setCursorPosition(0);
}

void SalesListPanel::OutputPathChanged()
{
    Edit_XMLFilename->setText(list_.OutputPath);
    Edit_XMLFilename->setCursorPosition(0);
}

void SalesListPanel::CaptionsChanged()
{
    salesModel_->captionsChanged();
}

void SalesListPanel::TotalsChanged()
{
    Edit_JeHJ->setText(TotalText(list_.TotalWithTax));
    Edit_JeBhsHJ->setText(TotalText(list_.TotalWithoutTax));
    Edit_SeHJ->setText(TotalText(list_.TotalTax));
    ShowLimitState();
}

void SalesListPanel::ShowLimitState()
{
    const QString hint = OverLimitHint(list_);
    QPalette colours = QApplication::palette(Edit_JeBhsHJ);
    if (!hint.isEmpty())
        colours.setColor(QPalette::Text, Qt::red);
    Edit_JeBhsHJ->setPalette(colours);
    Edit_JeBhsHJ->setToolTip(hint);
}

void SalesListPanel::BeginLinesUpdate()
{
    if (!salesModel_->holding())
        salesGrid_->setUpdatesEnabled(false);
    salesModel_->hold();
}

void SalesListPanel::EndLinesUpdate()
{
    salesModel_->release(linesReplaced_);
    if (!salesModel_->holding()) {
        salesGrid_->fitColumnWidths();
        salesGrid_->setUpdatesEnabled(true);
    }
}

} // namespace qelvano
