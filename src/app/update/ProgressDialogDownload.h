#pragma once
#include "update/DownloadProgress.h"

#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace qelvano {

// The download of the setup program shown in a modeless progress dialog with a cancel button.
class ProgressDialogDownload : public DownloadProgress {
public:
    explicit ProgressDialogDownload(QWidget* parent) : parent_(parent) {}
    ~ProgressDialogDownload() override;

    void Begin(const QString& text, std::function<void()> cancel) override;
    void Advance(qint64 received, qint64 total) override;
    void End() override;

private:
    QPointer<QWidget> parent_;
    QPointer<QProgressDialog> dialog_;
};

} // namespace qelvano
