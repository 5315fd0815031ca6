#include "platform/CodePage.h"

#include <QByteArray>
#include <QStringDecoder>

namespace qelvano {
namespace {

// ICU's name of a Windows code page number; some numbers Excel writes are not Windows'.
QByteArray CodecName(unsigned codePage)
{
    switch (codePage) {
    case 367: return QByteArrayLiteral("US-ASCII");
    case 10000:
    case 32768: return QByteArrayLiteral("macintosh");
    case 32769: return QByteArrayLiteral("windows-1252"); // the code page of Excel 2 and 3
    default: return QByteArrayLiteral("cp") + QByteArray::number(codePage);
    }
}

} // namespace

bool IsKnownCodePage(unsigned codePage)
{
    return QStringDecoder(CodecName(codePage).constData()).isValid();
}

QString DecodeCodePage(unsigned codePage, QByteArrayView bytes)
{
    return QStringDecoder(CodecName(codePage).constData(), QStringDecoder::Flag::Stateless).decode(bytes);
}

} // namespace qelvano
