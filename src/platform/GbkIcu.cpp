// GBK through Qt's ICU-backed codec (every system but Windows, whose Qt has no ICU).
#include "platform/Gbk.h"
#include "platform/GbkBytes.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace qelvano {
namespace {

// Whether the last byte is the lead byte of a two-byte character whose second byte is missing.
bool EndsInCutOffCharacter(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (!IsGbkLeadByte(b)) {
            ++i;
        } else if (i + 1 == bytes.size()) {
            return true;
        } else {
            i += IsGbkTrailByte(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
        }
    }
    return false;
}

// The codec puts one substitute byte for each code point it cannot map: "?" here, but
// ICU's own substitute for GBK is 0x1A. Walk the text and the bytes side by side and make
// every substitute "?". Nothing when the two do not line up as expected.
std::optional<QByteArray> WithQuestionMarks(QStringView text, const QByteArray& encoded)
{
    QByteArray out = encoded;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < text.size(); i += CodePointLength(text, i)) {
        if (pos >= out.size())
            return std::nullopt;
        const char16_t c = text[i].unicode();
        const unsigned char b = static_cast<unsigned char>(out[pos]);
        if (c < 0x80) {
            if (b != c)
                return std::nullopt;
            pos += 1;
        } else if (IsGbkLeadByte(b)) {
            pos += 2;
        } else {
            if (b == 0x1A)
                out[pos] = '?';
            pos += 1;
        }
    }
    if (pos != out.size())
        return std::nullopt;
    return out;
}

// One character at a time: only for text the bulk conversion could not account for.
QByteArray EncodeEachCharacter(QStringView text)
{
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = CodePointLength(text, i);
        const QStringView ch = text.mid(i, len);
        if (ch.size() == 1 && ch[0].unicode() < 0x80) {
            out.append(char(ch[0].unicode()));
        } else {
            const QByteArray bytes = encoder.encode(ch);
            if (encoder.hasError() || bytes.isEmpty() || bytes == "\x1a") {
                encoder.resetState();
                out.append('?');
            } else {
                out.append(bytes);
            }
        }
        i += len;
    }
    return out;
}

} // namespace

QByteArray EncodeGbk(QStringView text)
{
    // Whole invoice files go through here: one bulk conversion, then a linear check that
    // every character the codec could not map became "?".
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    const QByteArray bulk = encoder.encode(text);
    if (!encoder.hasError() && !bulk.contains('\x1a'))
        return bulk;
    if (std::optional<QByteArray> fixed = WithQuestionMarks(text, bulk))
        return *fixed;
    return EncodeEachCharacter(text);
}

QString DecodeGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The codec drops a lead byte cut off at the very end without a trace; a file cut in
    // the middle of a character must still show that something was there.
    if (decoder.hasError() && EndsInCutOffCharacter(bytes))
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

} // namespace qelvano
