#pragma once
// The shape of GBK text, the same on every system: single bytes below 0x80 (and 0x80 for
// the euro sign), two-byte characters of a lead byte and a trail byte.
#include <QStringView>

namespace qelvano {

inline bool IsGbkLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

inline bool IsGbkTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// One code point of text at i: a surrogate pair counts as one, a lone surrogate as one.
inline qsizetype CodePointLength(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace qelvano
