#include "platform/CodePage.h"

#include <windows.h>

namespace qelvano {
namespace {

// The Windows code page of a number Excel writes; some are not Windows' own.
UINT SystemCodePage(unsigned codePage)
{
    switch (codePage) {
    case 367: return 20127;   // US-ASCII
    case 32768: return 10000; // Mac Roman
    case 32769: return 1252;  // the code page of Excel 2 and 3
    default: return codePage;
    }
}

} // namespace

bool IsKnownCodePage(unsigned codePage)
{
    return IsValidCodePage(SystemCodePage(codePage)) != 0;
}

QString DecodeCodePage(unsigned codePage, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    const UINT system = SystemCodePage(codePage);
    const int length = int(bytes.size());
    const int size = MultiByteToWideChar(system, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0)
        return QString(bytes.size(), QChar(QChar::ReplacementCharacter));
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(system, 0, bytes.data(), length, reinterpret_cast<LPWSTR>(text.data()), size);
    return text;
}

} // namespace qelvano
