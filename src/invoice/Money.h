#pragma once
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace qelvano {

// Fixed point with exactly four fractional digits: a signed count of ten-thousandths.
struct Money {
    std::int64_t tenThousandths = 0;

    // Rounded half away from zero to four fractional digits; nothing when out of range.
    static std::optional<Money> FromDouble(double value);
    double ToDouble() const { return double(tenThousandths) / 10000.0; }
    // Shortest decimal form: up to four fractional digits, trailing zeros dropped.
    QString ToText() const;

    auto operator<=>(const Money&) const = default;
};

} // namespace qelvano
