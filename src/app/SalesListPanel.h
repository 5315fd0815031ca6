#pragma once
#include "invoice/SalesListView.h"

#include <QObject>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qelvano {

class GridView;
struct OfficialCode;
class SalesLinesModel;
class SalesList;

// The import-and-grid part of the main window: the command bar with its buttons and the
// two path fields, the group "发票金额、税额" with the totals, and the grid level
// "开票销货清单" with the lines. It shows the SalesList as the commands change it
// (SalesListView); what the commands decide stays in the core. Its three widgets sit in
// three places of the window, which lays them out.
class SalesListPanel : public QObject, public SalesListView {
    Q_OBJECT
public:
    SalesListPanel(SalesList& list, QObject* parent = nullptr);

    QWidget* commandBar() const { return commandBar_; }
    QGroupBox* totalsGroup() const { return totalsGroup_; }
    GridView* salesGrid() const { return salesGrid_; }
    SalesLinesModel* salesModel() const { return salesModel_; }
    // The buttons of the command bar in reading order, row by row.
    std::vector<QPushButton*> commandButtons() const;

    // Whether a command holds the grid's repaint.
    bool holding() const;
    // Set by a command that replaces the lines, so the held grid takes the new rows.
    void setLinesReplaced(bool replaced) { linesReplaced_ = replaced; }
    // Marks the total without tax red, with a hint naming the limit, while it exceeds it.
    void ShowLimitState();
    // Shows each line's invoice in the grid while the split choice is on.
    void ShowInvoiceNumbers();
    // Selects and shows the row of the line at `line` in Lines, however the grid is sorted.
    // Returns false when there is no such row.
    bool showLine(int line);
    // The lines (indexes into Lines) of the selected grid rows, ascending.
    std::vector<int> selectedLines() const;
    // Gives the lines the official code and its name (TaxClassCode, TaxClassName) and shows them.
    void setClassCode(const std::vector<int>& lines, const OfficialCode& code);

    // SalesListView, all but bringing the level to the front, which is the window's.
    void SourcePathChanged() override;
    void OutputPathChanged() override;
    void CaptionsChanged() override;
    void TotalsChanged() override;
    void BeginLinesUpdate() override;
    void EndLinesUpdate() override;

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
    QPushButton* btn_CZBM; // 查找编码
    // "发票金额、税额".
    QLineEdit* Edit_JeHJ;
    QLineEdit* Edit_JeBhsHJ;
    QLineEdit* Edit_SeHJ;

private:
    void BuildCommandBar();
    void BuildTotals();
    void BuildGrid();

    SalesList& list_;
    bool linesReplaced_ = false;
    QWidget* commandBar_ = nullptr;
    QGroupBox* totalsGroup_ = nullptr;
    SalesLinesModel* salesModel_ = nullptr;
    GridView* salesGrid_ = nullptr;
};

} // namespace qelvano
