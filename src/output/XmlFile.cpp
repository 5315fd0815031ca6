#include "output/XmlFile.h"

#include "platform/FileWriteback.h"
#include "platform/UserError.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace qelvano {

bool SaveFileSafely(const QString& path, const std::function<ContentWrite(QIODevice&)>& write)
{
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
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
