#include "app/QtUserInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// Captions of the typed boxes, as the Chinese edition of the platform words them. The
// error box carries the application title, like every error the program shows.
QString ApplicationTitle()
{
    QString title = QApplication::applicationName();
    return title.isEmpty() ? u"Qelvano"_s : title;
}

int ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(escape);
    box.setDefaultButton(buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    return box.exec();
}

std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogOptions& o, bool save)
{
    QFileDialog dialog(owner, o.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog passes a typed name on even when no such file exists; the command
    // that reads it reports the failure in its own words.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && o.confirmOverwrite));
    dialog.setNameFilters(NameFiltersFromFilterText(o.filter));
    if (!o.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(o.defaultExtension);
    if (!o.startFolder.isEmpty())
        dialog.setDirectory(o.startFolder);
    if (!o.proposedName.isEmpty()) {
        QFileInfo proposed(o.proposedName);
        if (proposed.isAbsolute()) {
            dialog.setDirectory(proposed.absolutePath());
            dialog.selectFile(proposed.fileName());
        } else {
            dialog.selectFile(o.proposedName);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chosen.front());
}

} // namespace

QStringList NameFiltersFromFilterText(const QString& filterText)
{
    QStringList filters;
    const QStringList parts = filterText.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + u" ("_s + patterns.simplified() + u')';
    }
    return filters;
}

bool QtUserInteraction::AskYesNo(const QString& text)
{
    return ShowBox(owner_, QMessageBox::Question, u"确认"_s, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

YesNoCancel QtUserInteraction::AskYesNoCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, u"确认"_s, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    owner_);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    // Esc and the close button withdraw the question rather than answer it.
    box.setEscapeButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return YesNoCancel::Yes;
    case QMessageBox::No:
        return YesNoCancel::No;
    default:
        return YesNoCancel::Cancel;
    }
}

void QtUserInteraction::ShowInformation(const QString& text)
{
    ShowBox(owner_, QMessageBox::Information, u"信息"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtUserInteraction::ShowWarning(const QString& text)
{
    ShowBox(owner_, QMessageBox::Warning, u"警告"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtUserInteraction::ShowError(const QString& text)
{
    ShowBox(owner_, QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtUserInteraction::ShowMessage(const QString& text)
{
    ShowBox(owner_, QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> QtUserInteraction::ChooseOpenFile(const FileDialogOptions& options)
{
    return RunFileDialog(owner_, options, false);
}

std::optional<QString> QtUserInteraction::ChooseSaveFile(const FileDialogOptions& options)
{
    return RunFileDialog(owner_, options, true);
}

} // namespace qelvano
