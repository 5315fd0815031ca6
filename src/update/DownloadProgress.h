#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

namespace qelvano {

// Shows the progress of the setup program's download: a progress dialog in the window,
// nothing or a recorder elsewhere.
class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;
    // The download starts. Calling `cancel` (for example from the dialog's cancel button)
    // stops it; the update then ends without a message.
    virtual void Begin(const QString& text, std::function<void()> cancel) = 0;
    // `total` is -1 while the size is not known.
    virtual void Advance(qint64 received, qint64 total) = 0;
    // The download has ended, whatever its outcome.
    virtual void End() = 0;
};

} // namespace qelvano
