#pragma once
#include "invoice/ListCheck.h"

#include <QDialog>
#include <functional>
#include <vector>

class QTableWidget;

namespace qelvano {

// The findings of "开票前检查" in a table (行, 列, 级别, 说明). A double click on a finding of a
// line hands that line (0-based) to `chooseLine`. Not modal: the grid stays usable beside it.
class FindingsDialog : public QDialog {
    Q_OBJECT
public:
    FindingsDialog(std::function<void(int line)> chooseLine, QWidget* parent = nullptr);

    void setFindings(const std::vector<Finding>& findings);
    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_;
    std::vector<int> lines_; // the list line of each table row; -1 for the invoice as a whole
    std::function<void(int)> chooseLine_;
};

} // namespace qelvano
