#include "output/XmlFile.h"

#include "platform/FileWriteback.h"
#include "platform/UserError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace qelvano {

namespace {

// Less room than this on the target's disk after a failed write means the disk is full: a
// write fails for want of space only once hardly anything is left.
constexpr qint64 kNearlyFullBytes = 64 * 1024;

bool IsDiskFull(const QString& path)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0 &&
           storage.bytesAvailable() < kNearlyFullBytes;
}

} // namespace

bool SaveFileSafely(const QString& path, const std::function<ContentWrite(QIODevice&)>& write)
{
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        // Asked while the partly written file still takes its room: once it is removed the
        // disk has space again. The system's own text for a full disk does not always come
        // through the file (Qt may report "Unknown error"), so the free space decides.
        const bool diskFull = file.error() == QFileDevice::ResourceError || IsDiskFull(path);
        file.cancelWriting();
        if (diskFull)
            throw UserError(u"磁盘已满，无法保存文件“%1”。请清理出磁盘空间，或把文件保存到其他磁盘，然后再试"_s.arg(
                QDir::toNativeSeparators(path)));
        throw UserError(u"无法保存文件“%1”：%2"_s.arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // The content goes to the disk as it is written, so that the sync before the rename
    // is left with little to wait for.
    WritebackDevice device(file);
    const ContentWrite written = write(device);
    if (written == ContentWrite::Discard) {
        file.cancelWriting();
        return false;
    }
    if (written == ContentWrite::DeviceRefused)
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
    return true;
}

} // namespace qelvano
