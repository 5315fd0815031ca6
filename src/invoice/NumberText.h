#pragma once
#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace qelvano {

// General number text: at most 15 significant digits, trailing zeros and point dropped,
// plain notation for at most 15 integer digits and magnitudes from 0.0001 up, otherwise
// exponent notation "1E15", "1E-5".
QString GeneralNumberText(double value);
// The same text, ASCII, into `out`; returns its length.
inline constexpr int kGeneralNumberChars = 32;
// "NAN", "INF" or "-INF" for a value that is not a finite number, into `out` (4 bytes at
// least); returns its length, 0 for a finite value.
int NonFiniteNumberChars(long double value, char* out);
int GeneralNumberChars(double value, char (&out)[kGeneralNumberChars]);

// The decimal number grammar of the sales list: optional spaces, an optional sign, digits
// with at most one ".", an optional exponent (E or e, optional sign, digits), optional
// spaces, nothing else. Returns nothing for any other text, empty text included, and for
// values outside the double range.
std::optional<double> ParseDecimal(QStringView text);
// The text in that grammar as ASCII, without the spaces at its ends ("-1.5e3"); nothing
// for a text outside it.
std::optional<std::string> DecimalGrammarText(QStringView text);

// Rounds half away from zero on the value's 15-digit decimal form (2.675 -> 2.68).
double RoundDecimals(double value, int digits);

// Text with the pattern "0.00": at least one integer digit, two decimals, half away
// from zero, "-" for negatives.
QString TwoDecimalText(double value);

// Characters of code 32 or less removed at both ends; U+3000 is kept.
QString TrimControl(QStringView text);

} // namespace qelvano
