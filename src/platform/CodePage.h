#pragma once
// Text in a Windows code page named by its number (as old Excel files record it): decoded by
// Qt's ICU-backed codecs, on Windows by the system's own code pages.
#include <QByteArrayView>
#include <QString>

namespace qelvano {

// Whether the system can decode the code page.
bool IsKnownCodePage(unsigned codePage);
// The bytes decoded; invalid sequences become U+FFFD. Only for known code pages.
QString DecodeCodePage(unsigned codePage, QByteArrayView bytes);

} // namespace qelvano
