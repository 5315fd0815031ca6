#pragma once
#include "invoice/ListCheck.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qelvano {

// The findings of "开票前检查" in a table (行, 列, 级别, 说明). A double click on a finding of a
// line hands that line (0-based) to `chooseLine`.
//
// Browsing (the button "开票前检查"): not modal, the grid stays usable beside it.
// Before generating (ReviewBeforeGenerating): modal, with "仍然生成" (accept) and "返回修改"
// (reject); a double click also returns to the list, at that line.
class FindingsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Browse, BeforeGenerating };
    FindingsDialog(std::function<void(int line)> chooseLine, QWidget* parent = nullptr, Mode mode = Mode::Browse);

    // At most kShownFindings rows, then one that says how many are left out.
    static constexpr int kShownFindings = 2000;
    void setFindings(const std::vector<Finding>& findings);
    QTableWidget* table() const { return table_; }
    QPushButton* generateButton() const { return generate_; }   // "仍然生成"; only before generating
    QPushButton* returnButton() const { return returnToList_; } // "返回修改"; only before generating

    // Shows the findings before the file is made; true when the user chose "仍然生成".
    static bool ReviewBeforeGenerating(const std::vector<Finding>& findings, std::function<void(int line)> chooseLine,
                                       QWidget* parent);

private:
    QLabel* summary_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* returnToList_ = nullptr;
    Mode mode_;
    QTableWidget* table_;
    std::vector<int> lines_; // the list line of each table row; -1 for the invoice as a whole
    std::function<void(int)> chooseLine_;
};

} // namespace qelvano
