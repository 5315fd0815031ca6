#include "platform/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qelvano {

QByteArray EncodeGbk(QStringView text)
{
    // Encode one character at a time only where the codec fails, so the common path is
    // one pass. ICU substitutes unmappable characters with 0x1A; we want "?".
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    QByteArray out;
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QStringView ch = text.mid(i, len);
        if (ch.size() == 1 && ch[0].unicode() < 0x80) {
            out.append(char(ch[0].unicode()));
        } else {
            QByteArray bytes = encoder.encode(ch);
            if (encoder.hasError() || bytes.isEmpty() || (bytes.size() == 1 && bytes[0] == '\x1a')) {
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

QString DecodeGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

qsizetype GbkLength(QStringView text)
{
    return EncodeGbk(text).size();
}

} // namespace qelvano
