#pragma once
#include "goods/OfficialCodeTable.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qelvano {

// "查找编码": searches the official table of tax classification codes as the user types and
// hands back the code chosen (double click, Return or "使用此编码"). The owner sets it on
// whatever it was opened for: the selected lines of the list, the selected goods.
class CodeSearchDialog : public QDialog {
    Q_OBJECT
public:
    // Up to `limit` codes holding the text, best first; may throw a UserError.
    using Search = std::function<std::vector<OfficialCode>(const QString& text, int limit)>;
    static constexpr int kShownCodes = 200;

    // `target` says what a chosen code goes to, e.g. "选中的 3 行".
    CodeSearchDialog(Search search, const QString& target, QWidget* parent = nullptr);

    // The code chosen; set when the dialog was accepted.
    const std::optional<OfficialCode>& chosen() const { return chosen_; }

    QLineEdit* searchEdit() const { return edit_; }
    QTableWidget* results() const { return table_; }
    QPushButton* useButton() const { return use_; }
    QLabel* statusLabel() const { return status_; }

    // Searches for `text` at once, as a keystroke does.
    void searchFor(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCodes(const std::vector<OfficialCode>& codes);
    void choose(int row);

    Search search_;
    QLineEdit* edit_;
    QTableWidget* table_;
    QLabel* status_;
    QPushButton* use_;
    std::vector<OfficialCode> shown_;
    std::optional<OfficialCode> chosen_;
};

} // namespace qelvano
