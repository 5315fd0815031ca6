#pragma once
#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

namespace qelvano {

// Prices and amounts of the invoice file are computed with a 64-bit significand, the
// precision the invoicing software's importers were built against; a narrower long
// double would change the last digits of Dj and Je.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "long double must have a significand of at least 64 bits (x86 extended precision)");

using Extended = long double;

// Reads a number of the invoice file's input grammar: spaces (code 32 only) at both ends,
// an optional sign, digits with an optional "." and further digits, an optional exponent
// (E or e, optional sign, digits). Nothing for any other text, empty text included, and
// for a value beyond the extended range.
std::optional<Extended> ReadExtendedNumber(QStringView text);

// The value rounded to 18 significant digits, trailing zeros dropped: plain notation for
// magnitudes from 0.0001 up to but not including 1E18, otherwise "1.5E18", "1E-5".
QString EighteenDigitText(Extended value);
// The same text, ASCII, into `out`; returns its length.
inline constexpr int kEighteenDigitChars = 64;
int EighteenDigitChars(Extended value, char (&out)[kEighteenDigitChars]);

} // namespace qelvano
