#include "output/XmlFile.h"

#include "platform/UserError.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace qelvano {

void SaveXmlDocument(const QByteArray& document, const QString& path)
{
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw UserError(u"无法保存文件“%1”：%2"_s.arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(document) != document.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

} // namespace qelvano
