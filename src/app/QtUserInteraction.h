#pragma once
#include "platform/UserInteraction.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace qelvano {

// Modal message boxes and Qt's own file dialogs, over the window that owns them.
class QtUserInteraction : public UserInteraction {
public:
    explicit QtUserInteraction(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    bool AskYesNo(const QString& text) override;
    YesNoCancel AskYesNoCancel(const QString& text) override;
    void ShowInformation(const QString& text) override;
    void ShowWarning(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseOpenFile(const FileDialogOptions& options) override;
    std::optional<QString> ChooseSaveFile(const FileDialogOptions& options) override;

private:
    QPointer<QWidget> owner_;
};

// The platform filter text "desc|pattern|desc|pattern" as Qt name filters. Each entry
// keeps its description as the user reads it; the patterns follow in parentheses for Qt
// to match on, and the dialog hides them again.
QStringList NameFiltersFromFilterText(const QString& filterText);

} // namespace qelvano
