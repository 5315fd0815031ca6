#include "app/MainForm.h"

#include "app/BuyerDataGroup.h"
#include "app/ElidedLabel.h"
#include "app/CheckBeforeGenerating.h"
#include "app/CodeSearchDialog.h"
#include "app/FindingsDialog.h"
#include "app/FormWidgets.h"
#include "app/GoodsDialog.h"
#include "app/GoodsTab.h"
#include "app/InvoiceFileGroup.h"
#include "app/IssuingSettingsGroup.h"
#include "app/SalesListPanel.h"
#include "goods/CodeAssignment.h"
#include "goods/OfficialCodeTable.h"
#include "invoice/ImportSalesList.h"
#include "invoice/ListCheck.h"
#include "output/DigitalWorkbookCheck.h"
#include "output/GenerateDigitalWorkbook.h"
#include "output/GenerateInvoiceFile.h"
#include "platform/FileVersion.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/ShippedFiles.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

constexpr int kClientWidth = 920;
constexpr int kClientHeight = 663;

} // namespace

AppEnvironment AppEnvironment::ForThisProgram()
{
    return {ExecutableFilePath(), ExeFolder(), SettingsFilePath(), GoodsDatabasePath(), {}, {}};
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
    SetTabOrder();
    ConnectCommands();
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
    // Opens at 920×663, its smallest size; enlarged or maximised, the grid takes the room.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);

    salesPanel_ = new SalesListPanel(list_, this);
    buyerGroup_ = new BuyerDataGroup(list_.Header);
    settingsGroup_ = new IssuingSettingsGroup(list_.Header);
    fileGroup_ = new InvoiceFileGroup(list_.Header);
    goodsTab_ = new GoodsTab;

    QWidget* bar = salesPanel_->commandBar();
    bar->setFixedHeight(105);
    windowLayout->addWidget(bar);

    auto* invoiceArea = MakeGroup(u"发 票 信 息"_s, this);
    windowLayout->addWidget(invoiceArea, 1);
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

    // The parts' controls under the names the commands and tests use.
    Btn_import = salesPanel_->Btn_import;
    edReadFilename = salesPanel_->edReadFilename;
    Btn_Dir = salesPanel_->Btn_Dir;
    btn_DRSP = salesPanel_->btn_DRSP;
    Btn_Output = salesPanel_->Btn_Output;
    Edit_XMLFilename = salesPanel_->Edit_XMLFilename;
    btn_help = salesPanel_->btn_help;
    btn_ZDFM = salesPanel_->btn_ZDFM;
    Btn_exit = salesPanel_->Btn_exit;
    btn_Check = salesPanel_->btn_Check;
    btn_CZBM = salesPanel_->btn_CZBM;
    Edit_GFMC = buyerGroup_->Edit_GFMC;
    Edit_GFSH = buyerGroup_->Edit_GFSH;
    Edit_GFDZDH = buyerGroup_->Edit_GFDZDH;
    Edit_YHZH = buyerGroup_->Edit_YHZH;
    Edit_BZ = buyerGroup_->Edit_BZ;
    Edit_FHR = settingsGroup_->Edit_FHR;
    Edit_SKR = settingsGroup_->Edit_SKR;
    Combo_KPXE = settingsGroup_->Combo_KPXE;
    Edit_SPBMBBH = settingsGroup_->Edit_SPBMBBH;
    Check_CXEZDCF = settingsGroup_->Check_CXEZDCF;
    Edit_MZZDHS = settingsGroup_->Edit_MZZDHS;
    Check_XRYHZCXX = settingsGroup_->Check_XRYHZCXX;
    Combo_KPWJGS = fileGroup_->Combo_KPWJGS;
    Combo_FPLX = fileGroup_->Combo_FPLX;
    Edit_FPLSH = fileGroup_->Edit_FPLSH;
    Edit_JeHJ = salesPanel_->Edit_JeHJ;
    Edit_JeBhsHJ = salesPanel_->Edit_JeBhsHJ;
    Edit_SeHJ = salesPanel_->Edit_SeHJ;
}

void TmainForm::PlaceWindow(const WindowPlacement& placement)
{
    // The size of the last run, within the desktop it now has, in the centre of the desktop.
    QSize size(placement.Width, placement.Height);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size()).expandedTo(minimumSize());
    resize(size);
    normalSize_ = size;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), this->size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (placement.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QWidget* TmainForm::BuildHeaderStrip()
{
    auto* strip = new QWidget;
    strip->setFixedHeight(210);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buyerGroup_->setFixedWidth(501);
    settingsGroup_->setFixedWidth(190);
    layout->addWidget(buyerGroup_);
    layout->addWidget(settingsGroup_);
    // The totals, and below them the file format.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    salesPanel_->totalsGroup()->setFixedHeight(104);
    column->addWidget(salesPanel_->totalsGroup());
    column->addWidget(fileGroup_, 1);
    layout->addLayout(column, 1);
    return strip;
}

QWidget* TmainForm::BuildGrid()
{
    gridLevels = new QTabWidget;
    gridLevels->setDocumentMode(false);
    gridLevels->addTab(salesPanel_->salesGrid(), style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                       u"开票销货清单"_s);
    gridLevels->addTab(goodsTab_, style()->standardIcon(QStyle::SP_FileDialogContentsView), u"自定义商品信息"_s);
    gridLevels->setCurrentIndex(kSalesLevel);
    return gridLevels;
}

void TmainForm::SetTabOrder()
{
    // Reading order: the command bar row by row, the buyer data, the issuing settings, then
    // the grid of the level in front as one stop (its tab bar is passed over; Ctrl+Tab
    // switches levels).
    std::vector<QWidget*> order;
    for (QPushButton* button : salesPanel_->commandButtons())
        order.push_back(button);
    for (QWidget* field : buyerGroup_->fieldsInOrder())
        order.push_back(field);
    for (QWidget* field : settingsGroup_->fieldsInOrder())
        order.push_back(field);
    for (QWidget* field : fileGroup_->fieldsInOrder())
        order.push_back(field);
    order.push_back(salesPanel_->salesGrid());
    order.push_back(goodsTab_);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    gridLevels->setFocusPolicy(Qt::NoFocus);
    gridLevels->tabBar()->setFocusPolicy(Qt::NoFocus);
}

void TmainForm::ConnectCommands()
{
    // F1 as "操作说明".
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { btn_helpClick(); });
    connect(Btn_import, &QPushButton::clicked, this, [this] { Btn_importClick(); });
    connect(Btn_Output, &QPushButton::clicked, this, [this] { Btn_OutputClick(); });
    connect(Btn_Dir, &QPushButton::clicked, this, [this] { Btn_DirClick(); });
    connect(btn_DRSP, &QPushButton::clicked, this, [this] { btn_DRSPClick(); });
    connect(btn_help, &QPushButton::clicked, this, [this] { btn_helpClick(); });
    connect(btn_ZDFM, &QPushButton::clicked, this, [this] { btn_ZDFMClick(); });
    connect(Btn_exit, &QPushButton::clicked, this, [this] { btn_exitClick(); });
    connect(btn_Check, &QPushButton::clicked, this, [this] { btn_CheckClick(); });
    connect(btn_CZBM, &QPushButton::clicked, this, [this] { btn_CZBMClick(); });
    // The grid follows the issuing settings that change the limit test or the split.
    connect(settingsGroup_, &IssuingSettingsGroup::limitChanged, this, [this] {
        salesPanel_->ShowLimitState();
        salesPanel_->ShowInvoiceNumbers();
    });
    connect(settingsGroup_, &IssuingSettingsGroup::splitChanged, this, [this] { salesPanel_->ShowInvoiceNumbers(); });
    connect(fileGroup_, &InvoiceFileGroup::formatChanged, this, [this] { salesPanel_->ShowInvoiceNumbers(); });
}

GridView* TmainForm::salesGrid() const
{
    return salesPanel_->salesGrid();
}

GridView* TmainForm::catalogueGrid() const
{
    return goodsTab_;
}

CatalogueModel* TmainForm::catalogueModel() const
{
    return goodsTab_->catalogueModel();
}

// ---------------------------------------------------------------------------------------
// Start-up and exit

void TmainForm::FormCreate()
{
    list_.PricesIncludeTax = true;
    buyerGroup_->clearFields();

    const IniFile settings(environment_.settingsFile);
    InvoiceHeader loaded = list_.Header;
    folders_ = LoadSettings(settings, loaded);
    settingsGroup_->showSettings(loaded);
    fileGroup_->showSettings(loaded);
    PlaceWindow(LoadWindowPlacement(settings, kClientWidth, kClientHeight));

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
        // A maximised window keeps the size it had before; one never shown so far has none
        // of its own yet and keeps the size it was given.
        QSize normal = isMaximized() ? normalGeometry().size() : size();
        if (normal.width() < kClientWidth || normal.height() < kClientHeight)
            normal = normalSize_;
        SaveWindowPlacement(settings, {normal.width(), normal.height(), isMaximized()});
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
        if (salesPanel_->holding())
            EndLinesUpdate();
        ui_.ShowError(WithFullStop(e.message()));
    } catch (const std::exception& e) {
        if (salesPanel_->holding())
            EndLinesUpdate();
        ui_.ShowError(WithFullStop(QString::fromLocal8Bit(e.what())));
    }
    while (salesPanel_->holding())
        EndLinesUpdate();
    salesPanel_->setLinesReplaced(false);
    salesPanel_->ShowInvoiceNumbers();
}

void TmainForm::Btn_importClick()
{
    RunCommand([this] {
        salesPanel_->setLinesReplaced(true);
        if (ImportSalesList(list_, folders_.ReadFolder, database_, ui_, *this) == ImportOutcome::NoGoodsLines)
            ui_.ShowInformation(NoGoodsLinesMessage());
    });
}

void TmainForm::Btn_OutputClick()
{
    RunCommand([this] {
        const auto showLine = [this](int line) {
            gridLevels->setCurrentWidget(salesPanel_->salesGrid());
            salesPanel_->showLine(line);
        };
        FindingsReview review = environment_.reviewFindings;
        if (!review)
            review = [this](const std::vector<Finding>& findings, const std::function<void(int)>& show) {
                return FindingsDialog::ReviewBeforeGenerating(findings, show, this);
            };
        if (!CheckBeforeGenerating(list_, database_.path(), review, showLine))
            return;
        if (list_.Header.FileFormat == InvoiceFileFormat::DigitalWorkbook)
            GenerateDigitalWorkbook(list_, folders_.WriteFolder, environment_.exeFolder + DigitalTemplateFileName(), ui_,
                                    *this);
        else
            GenerateInvoiceFile(list_, folders_.WriteFolder, ui_, *this, true);
    });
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
    if (goodsTab_->listCatalogue(database_, bringToFront ? &ui_ : nullptr) && bringToFront)
        gridLevels->setCurrentIndex(kCatalogueLevel);
}

void TmainForm::btn_ZDFMClick()
{
    RunCommand([this] {
        salesPanel_->setLinesReplaced(false);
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
        // A copy that failed opens nothing: not even an earlier file of the chosen name.
        if (!CopyFileReplacing(environment_.exeFolder + templateName, *chosen)) {
            ui_.ShowError(CannotCopyTemplateMessage(*chosen));
            return;
        }
        OpenDocument(*chosen);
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
        std::vector<Finding> findings = CheckSalesList(list_, codes);
        if (list_.Header.FileFormat == InvoiceFileFormat::DigitalWorkbook)
            AddDigitalWorkbookFindings(list_, findings);
        if (findings.empty()) {
            ui_.ShowInformation(u"开票前检查没有发现问题。"_s);
            return;
        }
        if (!findingsDialog_) {
            findingsDialog_ = new FindingsDialog([this](int line) {
                gridLevels->setCurrentWidget(salesPanel_->salesGrid());
                salesPanel_->showLine(line);
            }, this);
            findingsDialog_->setWindowFlag(Qt::Window);
        }
        findingsDialog_->setFindings(findings);
        findingsDialog_->show();
        findingsDialog_->raise();
    });
}

void TmainForm::btn_CZBMClick()
{
    RunCommand([this] {
        const std::vector<int> lines = salesPanel_->selectedLines();
        if (lines.empty()) {
            ui_.ShowInformation(list_.LineCount() == 0
                                    ? NoSalesListMessage()
                                    : u"请先在“开票销货清单”中选中要设置编码的行（可按住 Ctrl 或 Shift 选中多行）。"_s);
            return;
        }
        DatabaseCodeTable codes(database_.path());
        CodeSearchDialog dialog([&codes](const QString& text, int limit) { return codes.Search(text, limit); },
                                lines.size() == 1 ? u"选中的第 %1 行"_s.arg(lines[0] + 1)
                                                  : u"选中的 %1 行"_s.arg(lines.size()),
                                this);
        if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
            return;
        salesPanel_->setClassCode(lines, *dialog.chosen());
        gridLevels->setCurrentWidget(salesPanel_->salesGrid());
    });
}

void TmainForm::btn_helpClick()
{
    RunCommand([this] { OpenDocument(environment_.exeFolder + HelpFileName()); });
}

void TmainForm::OpenDocument(const QString& path)
{
    if (!QFileInfo::exists(path) || !shell_.OpenDocument(path))
        ui_.ShowError(CannotOpenMessage(path));
}

void TmainForm::btn_exitClick()
{
    close();
}

// ---------------------------------------------------------------------------------------
// What the commands tell the window

void TmainForm::SourcePathChanged()
{
    salesPanel_->SourcePathChanged();
    // A new list, a new serial for its digital workbook.
    fileGroup_->renewSerial();
}

void TmainForm::OutputPathChanged()
{
    salesPanel_->OutputPathChanged();
}

void TmainForm::CaptionsChanged()
{
    salesPanel_->CaptionsChanged();
}

void TmainForm::TotalsChanged()
{
    salesPanel_->TotalsChanged();
}

void TmainForm::BeginLinesUpdate()
{
    salesPanel_->BeginLinesUpdate();
}

void TmainForm::EndLinesUpdate()
{
    salesPanel_->EndLinesUpdate();
}

void TmainForm::ShowSalesLevel()
{
    gridLevels->setCurrentIndex(kSalesLevel);
}

} // namespace qelvano
