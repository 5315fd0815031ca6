#include "app/CodeSearchDialog.h"

#include "platform/UserError.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

enum ResultColumn { CodeColumn, NameColumn, ShortNameColumn, RatesColumn, SpecialColumn, DescriptionColumn, kResultColumns };

} // namespace

CodeSearchDialog::CodeSearchDialog(Search search, const QString& target, QWidget* parent)
    : QDialog(parent), search_(std::move(search))
{
    setObjectName(u"CodeSearchDialog"_s);
    setWindowTitle(u"查找编码"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 480);

    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(u"输入商品或服务的名称、简称、关键字或说明中的文字（一个字也可以），或编码的开头几位；"
                            "双击一个编码，设置到%1。"_s.arg(target),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(u"codeSearchEdit"_s);
    edit_->setPlaceholderText(u"例如：小麦、软件、旅游、30402"_s);
    edit_->setClearButtonEnabled(true);
    layout->addWidget(edit_);

    table_ = new QTableWidget(0, kResultColumns, this);
    table_->setObjectName(u"codeSearchResults"_s);
    table_->setHorizontalHeaderLabels(
        {u"税收分类编码"_s, u"名称"_s, u"简称"_s, u"税率"_s, u"特殊管理"_s, u"说明"_s});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(CodeColumn, 150);
    table_->setColumnWidth(NameColumn, 170);
    table_->setColumnWidth(ShortNameColumn, 110);
    table_->setColumnWidth(RatesColumn, 70);
    table_->setColumnWidth(SpecialColumn, 90);
    layout->addWidget(table_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(u"codeSearchStatus"_s);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    use_ = buttons->addButton(u"使用此编码"_s, QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(u"关闭"_s, QDialogButtonBox::RejectRole);
    use_->setEnabled(false);
    // Return belongs to the search field and the table (see eventFilter), never to a button
    // by surprise.
    use_->setAutoDefault(false);
    close->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(edit_, &QLineEdit::textChanged, this, &CodeSearchDialog::searchFor);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { use_->setEnabled(row >= 0 && row < int(shown_.size())); });
    connect(use_, &QPushButton::clicked, this, [this] { choose(table_->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    edit_->installEventFilter(this);
    table_->installEventFilter(this);
    status_->setText(u"编码表共有四千多个编码；汇总项（灰色）不能用于开票。"_s);
}

void CodeSearchDialog::searchFor(const QString& text)
{
    if (edit_->text() != text) {
        edit_->setText(text); // searches through textChanged
        return;
    }
    if (text.trimmed().isEmpty()) {
        showCodes({});
        status_->setText(u"编码表共有四千多个编码；汇总项（灰色）不能用于开票。"_s);
        return;
    }
    std::vector<OfficialCode> codes;
    try {
        codes = search_(text, kShownCodes + 1);
    } catch (const UserError& error) {
        showCodes({});
        status_->setText(error.message());
        return;
    }
    const bool more = int(codes.size()) > kShownCodes;
    if (more)
        codes.resize(kShownCodes);
    showCodes(codes);
    if (codes.empty())
        status_->setText(u"没有找到含“%1”的编码。可以换一个更短或更常用的词。"_s.arg(text.trimmed()));
    else if (more)
        status_->setText(u"只列出最相符的 %1 个编码，请输入更多文字缩小范围。"_s.arg(kShownCodes));
    else
        status_->setText(u"找到 %1 个编码。"_s.arg(codes.size()));
}

void CodeSearchDialog::showCodes(const std::vector<OfficialCode>& codes)
{
    shown_ = codes;
    table_->setUpdatesEnabled(false);
    table_->setRowCount(0);
    table_->setRowCount(int(codes.size()));
    for (int row = 0; row < int(codes.size()); ++row) {
        const OfficialCode& code = codes[std::size_t(row)];
        const QString texts[kResultColumns] = {code.code, code.name, code.shortName, code.rates.join(u'、'),
                                               code.specialManagement, code.description};
        for (int c = 0; c < kResultColumns; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == DescriptionColumn || c == NameColumn)
                item->setToolTip(texts[c]);
            if (code.summary)
                item->setForeground(Qt::gray);
            table_->setItem(row, c, item);
        }
    }
    table_->setUpdatesEnabled(true);
    if (!codes.empty())
        table_->setCurrentCell(0, CodeColumn);
    use_->setEnabled(!codes.empty());
}

void CodeSearchDialog::choose(int row)
{
    if (row < 0 || row >= int(shown_.size()))
        return;
    const OfficialCode& code = shown_[std::size_t(row)];
    if (code.summary) {
        status_->setText(u"“%1”（%2）是汇总项，不能用于开票，请选择它下面的具体编码。"_s.arg(code.code, code.name));
        return;
    }
    chosen_ = code;
    accept();
}

bool CodeSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        choose(table_->currentRow());
        return true;
    }
    // Up and down in the search field move through the results.
    if (watched == edit_ && (key == Qt::Key_Down || key == Qt::Key_Up) && table_->rowCount() > 0) {
        const int row = std::clamp(table_->currentRow() + (key == Qt::Key_Down ? 1 : -1), 0, table_->rowCount() - 1);
        table_->setCurrentCell(row, CodeColumn);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qelvano
