#include "app/FindingsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qelvano {

FindingsDialog::FindingsDialog(std::function<void(int line)> chooseLine, QWidget* parent, Mode mode)
    : QDialog(parent), mode_(mode), chooseLine_(std::move(chooseLine))
{
    setObjectName(u"FindingsDialog"_s);
    setWindowTitle(u"开票前检查"_s);
    resize(760, 360);
    auto* layout = new QVBoxLayout(this);
    if (mode_ == Mode::BeforeGenerating) {
        summary_ = new QLabel(this);
        summary_->setWordWrap(true);
        layout->addWidget(summary_);
    }
    layout->addWidget(new QLabel(mode_ == Mode::BeforeGenerating ? u"双击一行，回到销货清单并选中该行。"_s
                                                                 : u"双击一行，在销货清单中选中该行。"_s,
                                 this));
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
        if (row < 0 || row >= int(lines_.size()) || lines_[std::size_t(row)] < 0)
            return;
        if (chooseLine_)
            chooseLine_(lines_[std::size_t(row)]);
        if (mode_ == Mode::BeforeGenerating)
            reject();
    });
    if (mode_ == Mode::BeforeGenerating) {
        auto* buttons = new QDialogButtonBox(this);
        generate_ = buttons->addButton(u"仍然生成"_s, QDialogButtonBox::AcceptRole);
        returnToList_ = buttons->addButton(u"返回修改"_s, QDialogButtonBox::RejectRole);
        // Going back is the safe answer: Return and Esc both take it.
        generate_->setAutoDefault(false);
        returnToList_->setDefault(true);
        connect(generate_, &QPushButton::clicked, this, &QDialog::accept);
        connect(returnToList_, &QPushButton::clicked, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
}

bool FindingsDialog::ReviewBeforeGenerating(const std::vector<Finding>& findings,
                                            std::function<void(int line)> chooseLine, QWidget* parent)
{
    FindingsDialog dialog(std::move(chooseLine), parent, Mode::BeforeGenerating);
    dialog.setWindowTitle(u"生成开票文件前的检查"_s);
    dialog.setFindings(findings);
    return dialog.exec() == QDialog::Accepted;
}

void FindingsDialog::setFindings(const std::vector<Finding>& findings)
{
    // A list of 100,000 lines may hold a finding on every line: the table shows the first
    // ones, which are enough to start correcting, and says how many more there are.
    const std::size_t shown = std::min(findings.size(), std::size_t(kShownFindings));
    const std::size_t left = findings.size() - shown;
    table_->setRowCount(0);
    table_->setRowCount(int(shown + (left > 0 ? 1 : 0)));
    lines_.clear();
    int row = 0;
    for (std::size_t k = 0; k < shown; ++k) {
        const Finding& f = findings[k];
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
    if (left > 0) {
        table_->setItem(row, 0, new QTableWidgetItem(u"…"_s));
        table_->setItem(row, 3, new QTableWidgetItem(u"另有 %1 条未列出，请先改正上面的问题。"_s.arg(left)));
        lines_.push_back(-1);
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    if (summary_) {
        const auto errors = std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.severity == FindingSeverity::Error; });
        const auto warnings = qsizetype(findings.size()) - errors;
        summary_->setText(
            errors > 0 ? u"检查发现 %1 个错误、%2 个警告。有错误的发票开票软件可能无法导入或开具，建议返回修改。"_s
                             .arg(errors)
                             .arg(warnings)
                       : u"检查发现 %1 个警告。请确认无误后再生成开票文件。"_s.arg(warnings));
    }
}

} // namespace qelvano
