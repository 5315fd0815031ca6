// GBK through the system's code page 936 (Windows, where Qt has no ICU and so no GBK codec).
// The results are those of the ICU codec on the other systems: one "?" for each code point
// GBK cannot hold (a surrogate pair, lone surrogates and characters outside the table alike),
// and U+FFFD for each byte sequence that is not GBK.
#include "platform/Gbk.h"
#include "platform/GbkBytes.h"

#include <windows.h>

namespace qelvano {
namespace {

constexpr UINT kGbk = 936;

// The whole text in one call; false when any character took the default "?" (or the call
// failed), so that the caller can account for each one.
bool EncodeAll(QStringView text, QByteArray& out)
{
    if (text.isEmpty())
        return true;
    const auto* wide = reinterpret_cast<LPCWCH>(text.utf16());
    const int length = int(text.size());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?", &usedDefault);
    if (size <= 0 || usedDefault)
        return false;
    out.resize(size);
    return WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, length, out.data(), size, "?", nullptr) == size;
}

// One code point of the basic plane, or "?" when GBK has no bytes for it.
void AppendCharacter(char16_t c, QByteArray& out)
{
    if (c < 0x80) {
        out.append(char(c));
        return;
    }
    char bytes[2];
    BOOL usedDefault = FALSE;
    const auto wide = static_cast<WCHAR>(c);
    const int size = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, 2, "?", &usedDefault);
    if (size <= 0 || usedDefault)
        out.append('?');
    else
        out.append(bytes, size);
}

} // namespace

QByteArray EncodeGbk(QStringView text)
{
    QByteArray out;
    if (EncodeAll(text, out))
        return out;
    // Some character has no GBK bytes: one code point at a time, so that a surrogate pair
    // or a lone surrogate counts once, as on the other systems.
    out.clear();
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = CodePointLength(text, i);
        if (len == 2 || text[i].isSurrogate())
            out.append('?');
        else
            AppendCharacter(text[i].unicode(), out);
        i += len;
    }
    return out;
}

QString DecodeGbk(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            text.append(QLatin1Char(char(b)));
            ++i;
            continue;
        }
        // A lead byte without a proper trail (or 0xFF) is one replaced byte; the byte after it
        // is read again on its own, as the ICU codec does.
        const bool pair = IsGbkLeadByte(b) && i + 1 < size && IsGbkTrailByte(data[i + 1]);
        const int length = pair ? 2 : 1;
        WCHAR wide[2];
        const int n = (pair || b == 0x80)
            ? MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCCH>(data + i), length, wide, 2)
            : 0;
        if (n == 1)
            text.append(QChar(char16_t(wide[0])));
        else
            text.append(QChar(QChar::ReplacementCharacter));
        i += length;
    }
    return text;
}

} // namespace qelvano
