#include "app/update/ProgressDialogDownload.h"

#include <QLocale>

namespace qelvano {

ProgressDialogDownload::~ProgressDialogDownload()
{
    End();
}

void ProgressDialogDownload::Begin(const QString& text, std::function<void()> cancel)
{
    End();
    dialog_ = new QProgressDialog(text, QStringLiteral(u"取消"), 0, 0, parent_);
    dialog_->setWindowTitle(QStringLiteral("Qelvano"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [cancel = std::move(cancel)] { cancel(); });
    dialog_->show();
}

void ProgressDialogDownload::Advance(qint64 received, qint64 total)
{
    if (!dialog_)
        return;
    if (total > 0) {
        // QProgressDialog counts in int: show kilobytes.
        dialog_->setMaximum(int(total / 1024) + 1);
        dialog_->setValue(int(received / 1024));
        dialog_->setLabelText(dialog_->labelText().section(u'\n', 0, 0) + u'\n'
                              + QLocale().formattedDataSize(received) + QStringLiteral(" / ")
                              + QLocale().formattedDataSize(total));
    } else {
        dialog_->setMaximum(0); // busy indicator while the size is unknown
    }
}

void ProgressDialogDownload::End()
{
    if (dialog_) {
        dialog_->disconnect();
        dialog_->close();
        dialog_ = nullptr;
    }
}

} // namespace qelvano
