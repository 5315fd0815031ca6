#include "output/BuyerContactParts.h"

#include "invoice/NumberText.h"

namespace qelvano {
namespace {

constexpr int kMinDigits = 7;

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Control characters and blanks, the ideographic space included, dropped at both ends.
QString Trimmed(QStringView text)
{
    return TrimControl(text).trimmed();
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

template <typename InRun>
ContactParts SplitTrailingRun(QStringView text, InRun inRun)
{
    const QString trimmed = Trimmed(text);
    qsizetype start = trimmed.size();
    int digits = 0;
    while (start > 0 && inRun(trimmed[start - 1])) {
        --start;
        if (IsAsciiDigit(trimmed[start]))
            ++digits;
    }
    if (digits < kMinDigits)
        return {trimmed, {}};
    return {Trimmed(QStringView(trimmed).left(start)), Trimmed(QStringView(trimmed).mid(start))};
}

} // namespace

ContactParts SplitAddressPhone(QStringView text)
{
    return SplitTrailingRun(text, [](QChar c) {
        return IsAsciiDigit(c) || IsBlank(c) || c == u'-' || c == u'(' || c == u')';
    });
}

ContactParts SplitBankAccount(QStringView text)
{
    return SplitTrailingRun(text, [](QChar c) { return IsAsciiDigit(c) || IsBlank(c); });
}

} // namespace qelvano
