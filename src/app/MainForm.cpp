#include "app/MainForm.h"

#include "app/CatalogueModel.h"
#include "app/ElidedLabel.h"
#include "app/FindingsDialog.h"
#include "app/GoodsDialog.h"
#include "app/GbkLengthValidator.h"
#include "app/GridSortProxy.h"
#include "app/GridView.h"
#include "app/SalesLinesModel.h"
#include "goods/CatalogueListing.h"
#include "goods/CodeAssignment.h"
#include "goods/OfficialCodeTable.h"
#include "invoice/ImportSalesList.h"
#include "invoice/InvoiceSplit.h"
#include "invoice/ListCheck.h"
#include "invoice/NumberText.h"
#include "output/GenerateInvoiceFile.h"
#include "platform/FileVersion.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/ShippedFiles.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

constexpr int kClientWidth = 920;
constexpr int kClientHeight = 663;
constexpr int kFieldHeight = 21;

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint, QStyle::StandardPixmap picture,
                        const QRect& geometry)
{
    auto* button = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    button->setIconSize(QSize(16, 16));
    return button;
}

QLineEdit* MakeField(QWidget* group, const QString& label, QPoint labelAt, QRect geometry, int maxBytes)
{
    auto* caption = new QLabel(label, group);
    caption->move(labelAt);
    caption->adjustSize();
    auto* field = new QLineEdit(group);
    field->setGeometry(geometry);
    if (maxBytes > 0)
        new GbkLengthValidator(maxBytes, field);
    return field;
}

QGroupBox* MakeGroup(const QString& caption, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setAlignment(Qt::AlignHCenter);
    return group;
}

void SetTextBeyondLimit(QLineEdit* field, const QString& text)
{
    const QValidator* limit = field->validator();
    field->setValidator(nullptr);
    field->setText(text);
    field->setValidator(limit);
}

QString TotalText(const std::optional<double>& total)
{
    return total ? TwoDecimalText(*total) : QString();
}

} // namespace

AppEnvironment AppEnvironment::ForThisProgram()
{
    return {ExecutableFilePath(), ExeFolder(), SettingsFilePath(), GoodsDatabasePath(), {}};
}

QString MainWindowTitle(const QString& versionText)
{
    return u"Qelvano（金税盘版） V"_s + versionText;
}

TmainForm::TmainForm(UserInteraction& ui, Shell& shell, AppEnvironment environment, QWidget* parent)
    : QWidget(parent), ui_(ui), shell_(shell), environment_(std::move(environment)),
      database_(environment_.databasePath)
{
    setObjectName(u"mainForm"_s);
    setWindowTitle(u"Qelvano"_s);
    BuildLayout();
    ConnectHeaderFields();
    FormCreate();
}

TmainForm::~TmainForm()
{
    FormDestroy();
}

// ---------------------------------------------------------------------------------------
// Layout

void TmainForm::BuildLayout()
{
    // A fixed single border: no maximising, no dragging to another size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    BuildCommandBar();

    auto* invoiceArea = MakeGroup(u"发 票 信 息"_s, this);
    invoiceArea->setGeometry(0, 105, kClientWidth, kClientHeight - 105);
    auto* areaLayout = new QVBoxLayout(invoiceArea);
    areaLayout->setContentsMargins(4, 2, 4, 0);
    areaLayout->setSpacing(2);
    areaLayout->addWidget(BuildHeaderStrip());
    areaLayout->addWidget(BuildGrid(), 1);

    statusBar = new QStatusBar(invoiceArea);
    statusBar->setFixedHeight(20);
    statusBar->setSizeGripEnabled(false);
    statusPanel1 = new QLabel(statusBar);
    statusPanel1->setFixedWidth(350);
    statusPanel2 = new ElidedLabel(statusBar);
    statusPanel2->setFixedWidth(120);
    statusPanel3 = new QLabel(statusBar);
    statusPanel3->setFixedWidth(50);
    for (QWidget* panel : {static_cast<QWidget*>(statusPanel1), static_cast<QWidget*>(statusPanel2),
                           static_cast<QWidget*>(statusPanel3)}) {
        if (auto* frame = qobject_cast<QFrame*>(panel))
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar->addWidget(panel);
    }
    areaLayout->addWidget(statusBar);

    // Placed in the centre of the desktop.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TmainForm::BuildCommandBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(u"commandBar"_s);
    bar->setGeometry(0, 0, kClientWidth, 105);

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
    Edit_XMLFilename->setGeometry(157, 57, 461, 20);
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

    connect(Btn_import, &QPushButton::clicked, this, [this] { Btn_importClick(); });
    connect(Btn_Output, &QPushButton::clicked, this, [this] { Btn_OutputClick(); });
    connect(Btn_Dir, &QPushButton::clicked, this, [this] { Btn_DirClick(); });
    connect(btn_DRSP, &QPushButton::clicked, this, [this] { btn_DRSPClick(); });
    connect(btn_help, &QPushButton::clicked, this, [this] { btn_helpClick(); });
    connect(btn_ZDFM, &QPushButton::clicked, this, [this] { btn_ZDFMClick(); });
    connect(Btn_exit, &QPushButton::clicked, this, [this] { btn_exitClick(); });
    connect(btn_Check, &QPushButton::clicked, this, [this] { btn_CheckClick(); });
}

QWidget* TmainForm::BuildHeaderStrip()
{
    auto* strip = new QWidget;
    strip->setFixedHeight(180);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* buyer = MakeGroup(u"购货单位"_s, strip);
    buyer->setFixedWidth(501);
    Edit_GFMC = MakeField(buyer, u"名        称："_s, {15, 29}, {101, 27, 386, kFieldHeight},
                          HeaderLimits::BuyerName);
    Edit_GFSH = MakeField(buyer, u"纳税人识别号："_s, {15, 54}, {101, 51, 386, kFieldHeight},
                          HeaderLimits::BuyerTaxNo);
    Edit_GFDZDH = MakeField(buyer, u"地 址、电 话："_s, {15, 78}, {101, 76, 386, kFieldHeight},
                            HeaderLimits::BuyerAddressPhone);
    Edit_YHZH = MakeField(buyer, u"开户行及账号："_s, {15, 103}, {101, 101, 386, kFieldHeight},
                          HeaderLimits::BuyerBankAccount);

    auto* setup = MakeGroup(u"开票设置"_s, strip);
    setup->setFixedWidth(202);
    Edit_FHR = MakeField(setup, u"复核人："_s, {57, 29}, {108, 27, 73, kFieldHeight}, HeaderLimits::Reviewer);
    Edit_SKR = MakeField(setup, u"收款人："_s, {57, 53}, {108, 51, 73, kFieldHeight}, HeaderLimits::Payee);
    auto* limitLabel = new QLabel(u"不含税开票限额："_s, setup);
    limitLabel->move(9, 78);
    limitLabel->adjustSize();
    Combo_KPXE = new QComboBox(setup);
    Combo_KPXE->setEditable(false);
    Combo_KPXE->addItems(LimitChoiceTexts());
    Combo_KPXE->setGeometry(108, 76, 73, kFieldHeight);
    Edit_SPBMBBH = MakeField(setup, u"商品编码版本："_s, {21, 103}, {108, 101, 41, kFieldHeight},
                             HeaderLimits::CodeVersion);
    Edit_SPBMBBH->setAlignment(Qt::AlignCenter);
    Check_CXEZDCF = new QCheckBox(u"超限额自动拆分"_s, setup);
    Check_CXEZDCF->move(21, 126);
    Check_CXEZDCF->adjustSize();
    Check_CXEZDCF->setToolTip(u"不含税合计超过开票限额、或行数超过每张最多行数时，拆成多张发票写入同一开票文件。"_s);
    auto* capLabel = new QLabel(u"每张最多行数："_s, setup);
    capLabel->move(21, 153);
    capLabel->adjustSize();
    Edit_MZZDHS = new QSpinBox(setup);
    Edit_MZZDHS->setRange(0, kMaxLinesPerInvoiceSetting);
    Edit_MZZDHS->setSpecialValueText(u"不限"_s);
    Edit_MZZDHS->setGeometry(108, 150, 73, kFieldHeight);

    auto* totals = MakeGroup(u"发票金额、税额"_s, strip);
    Edit_JeHJ = MakeField(totals, u"含税金额："_s, {33, 29}, {94, 27, 99, kFieldHeight}, 0);
    Edit_JeBhsHJ = MakeField(totals, u"不含税金额："_s, {21, 53}, {94, 51, 99, kFieldHeight}, 0);
    Edit_SeHJ = MakeField(totals, u"税额："_s, {57, 78}, {94, 76, 99, kFieldHeight}, 0);
    for (QLineEdit* total : {Edit_JeHJ, Edit_JeBhsHJ, Edit_SeHJ}) {
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Placeholder texts of the layout; start-up replaces them before the window shows.
    Edit_GFMC->setText(u"购方名称"_s);
    Edit_GFSH->setText(u"购方税号"_s);
    Edit_GFDZDH->setText(u"购方地址电话"_s);
    Edit_YHZH->setText(u"开户行及账号"_s);
    Edit_FHR->setText(u"复核人"_s);
    Edit_SKR->setText(u"收款人"_s);
    Edit_SPBMBBH->setText(u"27.0"_s);

    layout->addWidget(buyer);
    layout->addWidget(setup);
    layout->addWidget(totals, 1);
    return strip;
}

QWidget* TmainForm::BuildGrid()
{
    salesModel_ = new SalesLinesModel(list_);
    catalogueModel_ = new CatalogueModel;
    gridLevels = new QTabWidget;
    gridLevels->setDocumentMode(false);
    salesGrid_ = new GridView(salesModel_, gridLevels);
    salesGrid_->setObjectName(u"salesGrid"_s);
    catalogueGrid_ = new GridView(catalogueModel_, gridLevels);
    catalogueGrid_->setObjectName(u"catalogueGrid"_s);
    gridLevels->addTab(salesGrid_, style()->standardIcon(QStyle::SP_FileDialogDetailedView), u"开票销货清单"_s);
    gridLevels->addTab(catalogueGrid_, style()->standardIcon(QStyle::SP_FileDialogContentsView),
                       u"自定义商品信息"_s);

    // Preset widths; the commands that fill a level fit them to the content afterwards.
    const int presets[kColumnCount] = {52, -1, 78, 61, -1, 73, 69, -1, 85, 100, 80, 106, -1, -1, -1};
    for (int c = 0; c < kColumnCount; ++c)
        if (presets[c] > 0)
            salesGrid_->setColumnWidth(c, presets[c]);
    const int cataloguePresets[kCatalogueColumnCount] = {-1, 101, 88, 103, 124, 75};
    for (int c = 0; c < kCatalogueColumnCount; ++c)
        if (cataloguePresets[c] > 0)
            catalogueGrid_->setColumnWidth(c, cataloguePresets[c]);
    // The lines are shown in the order of 序号.
    salesGrid_->sortByColumn(LineNo, Qt::AscendingOrder);
    gridLevels->setCurrentIndex(kSalesLevel);
    return gridLevels;
}

void TmainForm::ConnectHeaderFields()
{
    // The header follows the fields as the user types, so every command and the exit
    // steps read the texts as they stand at that moment.
    InvoiceHeader& h = list_.Header;
    const std::pair<QLineEdit*, QString*> fields[] = {
        {Edit_GFMC, &h.BuyerName}, {Edit_GFSH, &h.BuyerTaxNo}, {Edit_GFDZDH, &h.BuyerAddressPhone},
        {Edit_YHZH, &h.BuyerBankAccount}, {Edit_FHR, &h.Reviewer}, {Edit_SKR, &h.Payee},
        {Edit_SPBMBBH, &h.CodeVersion}};
    for (auto [edit, text] : fields) {
        *text = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [text](const QString& t) { *text = t; });
    }
    connect(Combo_KPXE, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            list_.Header.LimitIndex = index;
        ShowLimitState();
        ShowInvoiceNumbers();
    });
    connect(Check_CXEZDCF, &QCheckBox::toggled, this, [this](bool on) {
        list_.Header.SplitOverLimit = on;
        ShowInvoiceNumbers();
    });
    connect(Edit_MZZDHS, &QSpinBox::valueChanged, this, [this](int lines) {
        list_.Header.MaxLinesPerInvoice = lines;
        ShowInvoiceNumbers();
    });
}

// ---------------------------------------------------------------------------------------
// Start-up and exit

void TmainForm::FormCreate()
{
    list_.PricesIncludeTax = true;
    for (QLineEdit* field : {Edit_GFMC, Edit_GFSH, Edit_GFDZDH, Edit_YHZH, Edit_FHR, Edit_SKR})
        field->clear();

    const IniFile settings(environment_.settingsFile);
    InvoiceHeader loaded = list_.Header;
    folders_ = LoadSettings(settings, loaded);
    // An index outside the five choices selects none; it is kept and written back as read.
    list_.Header.LimitIndex = loaded.LimitIndex;
    Combo_KPXE->setCurrentIndex(loaded.LimitIndex >= 0 && loaded.LimitIndex < Combo_KPXE->count() ? loaded.LimitIndex
                                                                                                  : -1);
    // Shown whole, even when a hand-edited settings file holds more than the field takes.
    SetTextBeyondLimit(Edit_FHR, loaded.Reviewer);
    SetTextBeyondLimit(Edit_SKR, loaded.Payee);
    SetTextBeyondLimit(Edit_SPBMBBH, loaded.CodeVersion);
    Edit_MZZDHS->setValue(loaded.MaxLinesPerInvoice);
    Check_CXEZDCF->setChecked(loaded.SplitOverLimit);
    list_.Header.SplitOverLimit = loaded.SplitOverLimit;
    list_.Header.MaxLinesPerInvoice = loaded.MaxLinesPerInvoice;

    const QString version = FileVersionText(environment_.executablePath);
    setWindowTitle(MainWindowTitle(version));
    statusPanel1->setText(u"感谢支持！如有任何改进软件的需求或建议请联系我们。"_s);
    statusPanel2->setText(u"www.qelvano.com"_s);

    // The check runs by itself; nothing it does, or fails to do, stops the start.
    if (environment_.startUpdateCheck) {
        try {
            environment_.startUpdateCheck(this, ui_, version);
        } catch (...) {
        }
    }

    templateFolder_.clear();

    // The catalogue kept from earlier runs is on its level from the start; a database that
    // cannot be listed yet leaves the level empty, and the commands report it when used.
    ListCatalogue(false);
}

void TmainForm::FormDestroy()
{
    if (settingsSaved_)
        return;
    settingsSaved_ = true;
    try {
        IniFile settings(environment_.settingsFile);
        SaveSettings(settings, list_);
    } catch (const UserError& e) {
        ui_.ShowError(WithFullStop(e.message()));
    } catch (const std::exception& e) {
        ui_.ShowError(WithFullStop(QString::fromLocal8Bit(e.what())));
    }
}

// ---------------------------------------------------------------------------------------
// Commands

void TmainForm::RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const UserError& e) {
        if (salesModel_->holding())
            EndLinesUpdate();
        ui_.ShowError(WithFullStop(e.message()));
    } catch (const std::exception& e) {
        if (salesModel_->holding())
            EndLinesUpdate();
        ui_.ShowError(WithFullStop(QString::fromLocal8Bit(e.what())));
    }
    while (salesModel_->holding())
        EndLinesUpdate();
    linesReplaced_ = false;
    ShowInvoiceNumbers();
}

void TmainForm::ShowInvoiceNumbers()
{
    if (!salesModel_ || salesModel_->holding())
        return;
    const bool wasShown = salesModel_->columnCount() > kColumnCount;
    if (!list_.Header.SplitOverLimit) {
        if (wasShown)
            salesModel_->setInvoiceNumbers(std::nullopt);
        return;
    }
    salesModel_->setInvoiceNumbers(InvoiceNumbersOfLines(list_, SplitSalesList(list_)));
    if (!wasShown)
        salesGrid_->fitColumnWidths();
}

void TmainForm::Btn_importClick()
{
    RunCommand([this] {
        linesReplaced_ = true;
        if (ImportSalesList(list_, folders_.ReadFolder, database_, ui_, *this) == ImportOutcome::NoGoodsLines)
            ui_.ShowInformation(NoGoodsLinesMessage());
    });
}

void TmainForm::Btn_OutputClick()
{
    RunCommand([this] { GenerateInvoiceFile(list_, folders_.WriteFolder, ui_, *this, true); });
}

void TmainForm::btn_DRSPClick()
{
    RunCommand([this] {
        FileDialogOptions options;
        options.title = u"打开 从开票软件导出的自定义商品清单"_s;
        options.filter = u"自定义商品文件(*.txt)|*.txt|所有文件 (*.*)|*.*"_s;
        const std::optional<QString> path = ui_.ChooseOpenFile(options);
        if (!path)
            return;
        bool saved = false;
        bool accepted = false;
        {
            TForm_shangpin dialog(this, *path, environment_.databasePath, ui_);
            accepted = dialog.FileAccepted;
            if (accepted)
                saved = dialog.exec() == QDialog::Accepted;
        }
        // A dialog cancelled without saving changed nothing: the visible level stays.
        if (accepted && !saved)
            return;
        ListCatalogue();
    });
}

void TmainForm::ListCatalogue(bool bringToFront)
{
    std::vector<CatalogueRow> rows;
    try {
        rows = ListCatalogueRows(database_);
    } catch (const UserError& e) {
        if (bringToFront)
            ui_.ShowError(WithFullStop(e.message()));
        return;
    }
    // An empty catalogue at start-up keeps the preset widths.
    const bool fit = bringToFront || !rows.empty();
    catalogueModel_->setRows(std::move(rows));
    if (fit)
        catalogueGrid_->fitColumnWidths();
    if (bringToFront)
        gridLevels->setCurrentIndex(kCatalogueLevel);
}

void TmainForm::btn_ZDFMClick()
{
    RunCommand([this] {
        linesReplaced_ = false;
        AutoAssignCodes(list_, database_, ui_, *this);
    });
}

void TmainForm::Btn_DirClick()
{
    RunCommand([this] {
        const bool xlsx = ui_.AskYesNo(u"请问这电脑上安装的Excel的版本是2007或更新的版本吗?"_s);
        const QString templateName = TemplateFileName(xlsx);
        if (templateFolder_.isEmpty())
            templateFolder_ = DesktopFolder();
        FileDialogOptions options;
        options.filter = u"Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"_s;
        options.startFolder = templateFolder_;
        options.proposedName = templateName;
        options.confirmOverwrite = true;
        const std::optional<QString> chosen = ui_.ChooseSaveFile(options);
        if (!chosen)
            return;
        templateFolder_ = FolderPart(*chosen);
        // Neither the copy nor the opening is reported: the desktop shows its own errors.
        CopyFileReplacing(environment_.exeFolder + templateName, *chosen);
        if (QFileInfo::exists(*chosen))
            shell_.OpenDocument(*chosen);
    });
}

void TmainForm::btn_CheckClick()
{
    RunCommand([this] {
        if (list_.LineCount() == 0) {
            ui_.ShowError(NoSalesListMessage());
            return;
        }
        DatabaseCodeTable codes(database_.path());
        const std::vector<Finding> findings = CheckSalesList(list_, codes);
        if (findings.empty()) {
            ui_.ShowInformation(u"开票前检查没有发现问题。"_s);
            return;
        }
        if (!findingsDialog_) {
            findingsDialog_ = new FindingsDialog([this](int line) {
                // The grid may be sorted on screen: the line's row is found through its proxy.
                const QModelIndex shown = salesGrid_->sortProxy()->mapFromSource(salesModel_->index(line, GoodsName));
                if (!shown.isValid())
                    return;
                gridLevels->setCurrentWidget(salesGrid_);
                salesGrid_->selectRow(shown.row());
                salesGrid_->scrollTo(shown);
            }, this);
            findingsDialog_->setWindowFlag(Qt::Window);
        }
        findingsDialog_->setFindings(findings);
        findingsDialog_->show();
        findingsDialog_->raise();
    });
}

void TmainForm::btn_helpClick()
{
    RunCommand([this] { shell_.OpenDocument(environment_.exeFolder + HelpFileName()); });
}

void TmainForm::btn_exitClick()
{
    close();
}

// ---------------------------------------------------------------------------------------
// What the commands tell the window

void TmainForm::SourcePathChanged()
{
    edReadFilename->setText(list_.SourcePath);
    edReadFilename->setCursorPosition(0);
}

void TmainForm::OutputPathChanged()
{
    Edit_XMLFilename->setText(list_.OutputPath);
    Edit_XMLFilename->setCursorPosition(0);
}

void TmainForm::CaptionsChanged()
{
    salesModel_->captionsChanged();
}

void TmainForm::TotalsChanged()
{
    Edit_JeHJ->setText(TotalText(list_.TotalWithTax));
    Edit_JeBhsHJ->setText(TotalText(list_.TotalWithoutTax));
    Edit_SeHJ->setText(TotalText(list_.TotalTax));
    ShowLimitState();
}

void TmainForm::ShowLimitState()
{
    const QString hint = OverLimitHint(list_);
    QPalette colours = QApplication::palette(Edit_JeBhsHJ);
    if (!hint.isEmpty())
        colours.setColor(QPalette::Text, Qt::red);
    Edit_JeBhsHJ->setPalette(colours);
    Edit_JeBhsHJ->setToolTip(hint);
}

void TmainForm::BeginLinesUpdate()
{
    if (!salesModel_->holding())
        salesGrid_->setUpdatesEnabled(false);
    salesModel_->hold();
}

void TmainForm::EndLinesUpdate()
{
    salesModel_->release(linesReplaced_);
    if (!salesModel_->holding()) {
        salesGrid_->fitColumnWidths();
        salesGrid_->setUpdatesEnabled(true);
    }
}

void TmainForm::ShowSalesLevel()
{
    gridLevels->setCurrentIndex(kSalesLevel);
}

} // namespace qelvano
