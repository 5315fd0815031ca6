#include "sheet/BiffCodePage.h"

#include "platform/Gbk.h"
#include "sheet/LoadFailure.h"

#include <QStringDecoder>

namespace qelvano::sheet::biff {

namespace {
constexpr std::uint16_t kGbk = 936;
constexpr std::uint16_t kUtf16 = 1200;

// The code page numbers of the CODEPAGE record that are not the number of a Windows
// code page, by the codec that reads them.
QByteArray CodecName(std::uint16_t number)
{
    switch (number) {
    case 367: return QByteArrayLiteral("US-ASCII");
    case 10000:
    case 32768: return QByteArrayLiteral("macintosh");
    case 32769: return QByteArrayLiteral("windows-1252"); // the Windows code page of Excel 2 and 3
    default: return QByteArrayLiteral("cp") + QByteArray::number(number);
    }
}
} // namespace

CodePage::CodePage(std::uint16_t number) : number_(number)
{
    if (number == kGbk || number == kUtf16)
        return;
    codecName_ = CodecName(number);
    if (!QStringDecoder(codecName_.constData()).isValid())
        Fail(LoadFailure::UnknownCodePage);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (number_ == kGbk)
        return DecodeGbk(bytes);
    if (number_ == kUtf16)
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless).decode(bytes);
    return QStringDecoder(codecName_.constData(), QStringDecoder::Flag::Stateless).decode(bytes);
}

} // namespace qelvano::sheet::biff
