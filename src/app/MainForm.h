#pragma once
#include "app/CheckBeforeGenerating.h"
#include "goods/GoodsDatabase.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/Settings.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;

namespace qelvano {

class BuyerDataGroup;
class CatalogueModel;
class ElidedLabel;
class FindingsDialog;
class GoodsTab;
class GridView;
class InvoiceFileGroup;
class IssuingSettingsGroup;
class SalesListPanel;
class Shell;
class UserInteraction;

// Where the window finds what lies beside the executable. Tests point it elsewhere.
struct AppEnvironment {
    QString executablePath; // for the version text
    QString exeFolder;      // with its trailing separator: templates and help
    QString settingsFile;
    QString databasePath;
    // Starts the one update check of a run; none when empty (tests).
    std::function<void(QWidget* window, UserInteraction& ui, const QString& currentVersion)> startUpdateCheck;
    // Shows the findings before "生成开票文件" makes the file; the findings dialog with
    // "仍然生成" and "返回修改" when empty. Tests script it.
    FindingsReview reviewFindings;

    static AppEnvironment ForThisProgram();
};

// The main window, composed of its parts: the import-and-grid part (SalesListPanel), the
// buyer data (BuyerDataGroup), the issuing settings (IssuingSettingsGroup) and the goods
// catalogue level (GoodsTab). It runs the commands of the buttons. Creating it runs the start-up steps (FormCreate) before it is first
// shown; destroying it after it was closed writes the settings back (FormDestroy). Every
// command runs to its end on the user-interface thread and talks to the user only through
// the UserInteraction it was given.
class TmainForm : public QWidget, public SalesListView {
    Q_OBJECT
public:
    TmainForm(UserInteraction& ui, Shell& shell, AppEnvironment environment = AppEnvironment::ForThisProgram(),
              QWidget* parent = nullptr);
    ~TmainForm() override;

    // The commands of the seven buttons.
    void Btn_importClick();
    void Btn_OutputClick();
    void btn_DRSPClick();
    void btn_ZDFMClick();
    void Btn_DirClick();
    void btn_helpClick();
    void btn_exitClick();
    // "开票前检查": every finding of the list in the findings dialog.
    void btn_CheckClick();
    // "查找编码": a code of the official table, found as the user types, set on the selected lines.
    void btn_CZBMClick();
    FindingsDialog* findingsDialog() const { return findingsDialog_; }

    SalesList& salesList() { return list_; }
    GoodsDatabase& database() { return database_; }
    const StartFolders& startFolders() const { return folders_; }
    GridView* salesGrid() const;
    GridView* catalogueGrid() const;
    CatalogueModel* catalogueModel() const;
    SalesListPanel* salesListPanel() const { return salesPanel_; }
    BuyerDataGroup* buyerData() const { return buyerGroup_; }
    IssuingSettingsGroup* issuingSettings() const { return settingsGroup_; }
    InvoiceFileGroup* invoiceFile() const { return fileGroup_; }
    GoodsTab* goodsTab() const { return goodsTab_; }
    // The folder the template save dialog starts in next.
    const QString& templateFolder() const { return templateFolder_; }

    // The controls of the parts, named here as well for the commands and the tests.
    // Command bar.
    QPushButton* Btn_import;
    QLineEdit* edReadFilename;
    QPushButton* Btn_Dir;
    QPushButton* btn_DRSP;
    QPushButton* Btn_Output;
    QLineEdit* Edit_XMLFilename;
    QPushButton* btn_help;
    QPushButton* btn_ZDFM;
    QPushButton* Btn_exit;
    QPushButton* btn_Check;
    QPushButton* btn_CZBM;
    // "发 票 信 息": "购货单位", "开票设置" and "发票金额、税额".
    QLineEdit* Edit_GFMC;
    QLineEdit* Edit_GFSH;
    QLineEdit* Edit_GFDZDH;
    QLineEdit* Edit_YHZH;
    QLineEdit* Edit_BZ;
    QLineEdit* Edit_FHR;
    QLineEdit* Edit_SKR;
    QComboBox* Combo_KPXE;
    QLineEdit* Edit_SPBMBBH;
    QCheckBox* Check_CXEZDCF;  // 超限额自动拆分
    QSpinBox* Edit_MZZDHS;     // 每张最多行数, 0 for no cap
    QCheckBox* Check_XRYHZCXX; // 写入优惠政策信息
    QLineEdit* Edit_JeHJ;
    QLineEdit* Edit_JeBhsHJ;
    QLineEdit* Edit_SeHJ;
    // "开票文件格式", below the totals.
    QComboBox* Combo_KPWJGS; // 开票文件格式
    QComboBox* Combo_FPLX;   // 发票类型
    QLineEdit* Edit_FPLSH;   // 发票流水号
    QTabWidget* gridLevels;
    QStatusBar* statusBar;
    QLabel* statusPanel1;
    ElidedLabel* statusPanel2;
    QLabel* statusPanel3;

    static constexpr int kSalesLevel = 0;
    static constexpr int kCatalogueLevel = 1;

    // SalesListView: what the commands tell the window while they run.
    void SourcePathChanged() override;
    void OutputPathChanged() override;
    void CaptionsChanged() override;
    void TotalsChanged() override;
    void BeginLinesUpdate() override;
    void EndLinesUpdate() override;
    void ShowSalesLevel() override;

private:
    void BuildLayout();
    QWidget* BuildHeaderStrip();
    QWidget* BuildGrid();
    void SetTabOrder();
    void ConnectCommands();
    void FormCreate();
    void FormDestroy();
    // Sizes, centres and maybe maximises the window as the settings say.
    void PlaceWindow(const WindowPlacement& placement);
    // Runs a command; an error it does not handle itself is shown in an error box, and the
    // grid is released should the command have ended while holding its repaint.
    void RunCommand(const std::function<void()>& command);
    // Lists the goods catalogue on its level; with `bringToFront` that level comes to the
    // front and a listing failure is shown.
    void ListCatalogue(bool bringToFront = true);
    // Opens a file with the desktop's program for it; says so when it cannot.
    void OpenDocument(const QString& path);

    UserInteraction& ui_;
    Shell& shell_;
    AppEnvironment environment_;
    SalesList list_;
    GoodsDatabase database_;
    StartFolders folders_;
    QString templateFolder_;
    bool settingsSaved_ = false;
    QSize normalSize_; // the size the window was placed with

    SalesListPanel* salesPanel_ = nullptr;
    BuyerDataGroup* buyerGroup_ = nullptr;
    IssuingSettingsGroup* settingsGroup_ = nullptr;
    InvoiceFileGroup* fileGroup_ = nullptr;
    GoodsTab* goodsTab_ = nullptr;
    FindingsDialog* findingsDialog_ = nullptr;
};

// The window title for a version text: "Qelvano（金税盘版） V" followed by it.
QString MainWindowTitle(const QString& versionText);

} // namespace qelvano
