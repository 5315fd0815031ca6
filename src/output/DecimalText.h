#pragma once
#include <QString>
#include <QStringView>
#include <optional>

namespace qelvano {

// The number a text holds (the sales list's decimal grammar, see ParseDecimal) written out
// in plain notation, without exponent or grouping: rounded half away from zero to at most
// `maxDecimals` decimals on its decimal digits themselves, trailing zeros and a trailing
// point dropped, "-" for a negative value, "0" for zero. Nothing for a text outside the
// grammar or a value outside the double range.
std::optional<QString> PlainDecimalText(QStringView text, int maxDecimals);

// A computed value in the same form, with as many of at most `maxDecimals` decimals as fit
// in `maxChars` characters (a value whose whole part alone is longer keeps its whole part).
QString PlainDecimalText(long double value, int maxDecimals, int maxChars);

} // namespace qelvano
