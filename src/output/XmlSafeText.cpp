#include "output/XmlSafeText.h"

namespace qelvano {

bool NeedsXmlSafeText(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE)
            return true;
    }
    return false;
}

QString XmlSafeText(QStringView text)
{
    if (!NeedsXmlSafeText(text))
        return text.toString();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\r') {
            out += u'\n';
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (u < 0x20 && u != u'\t' && u != u'\n') {
            out += u'?';
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if ((u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            out += u'?';
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace qelvano
