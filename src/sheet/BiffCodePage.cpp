/*
 * Turns a BIFF5 code page number into a text decoder. The constructor checks the number once, so
 * decode can pick GBK, UTF-16LE or the platform's code page table without failing later.
 */
#include "sheet/BiffCodePage.h"

#include "platform/CodePage.h"
#include "platform/Gbk.h"
#include "sheet/LoadFailure.h"

#include <QStringDecoder>

namespace qelvano::sheet::biff {

namespace {
constexpr std::uint16_t kGbk = 936;
constexpr std::uint16_t kUtf16 = 1200;
} // namespace

CodePage::CodePage(std::uint16_t number) : number_(number)
{
    // These two numbers have their own decoding routines in decode, so the system check is skipped
    // for them.
    if (number == kGbk || number == kUtf16)
        return;
    if (!IsKnownCodePage(number))
        Fail(LoadFailure::UnknownCodePage);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (number_ == kGbk)
        return DecodeGbk(bytes);
    if (number_ == kUtf16)
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless).decode(bytes);
    return DecodeCodePage(number_, bytes);
}

} // namespace qelvano::sheet::biff
