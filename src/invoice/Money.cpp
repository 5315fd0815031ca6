#include "invoice/Money.h"

#include <cmath>
#include <cstdlib>

namespace qelvano {

std::optional<Money> Money::FromDouble(double value)
{
    double scaled = std::round(value * 10000.0); // half away from zero
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return Money{static_cast<std::int64_t>(scaled)};
}

QString Money::ToText() const
{
    const bool negative = tenThousandths < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(tenThousandths) : static_cast<unsigned long long>(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    unsigned long long fraction = magnitude % 10000;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

} // namespace qelvano
