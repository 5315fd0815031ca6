#include "app/FindingsDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qelvano {

FindingsDialog::FindingsDialog(std::function<void(int line)> chooseLine, QWidget* parent)
    : QDialog(parent), chooseLine_(std::move(chooseLine))
{
    setWindowTitle(u"开票前检查"_s);
    resize(760, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"双击一行，在销货清单中选中该行。"_s, this));
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(u"findingsTable"_s);
    table_->setHorizontalHeaderLabels({u"行"_s, u"列"_s, u"级别"_s, u"说明"_s});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < int(lines_.size()) && lines_[std::size_t(row)] >= 0 && chooseLine_)
            chooseLine_(lines_[std::size_t(row)]);
    });
}

void FindingsDialog::setFindings(const std::vector<Finding>& findings)
{
    table_->setRowCount(0);
    table_->setRowCount(int(findings.size()));
    lines_.clear();
    int row = 0;
    for (const Finding& f : findings) {
        const QString texts[] = {f.line < 0 ? u"-"_s : QString::number(f.line + 1), f.column,
                                 SeverityText(f.severity), f.message};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 2 && f.severity == FindingSeverity::Error)
                item->setForeground(Qt::red);
            table_->setItem(row, c, item);
        }
        lines_.push_back(f.line);
        ++row;
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
}

} // namespace qelvano
