#include "invoice/RunningTotals.h"

#include "invoice/NumberText.h"
#include "platform/UserError.h"

namespace qelvano {

double LineTax(double amount, double rate, bool pricesIncludeTax)
{
    if (!pricesIncludeTax)
        return RoundDecimals(amount * rate, 2);
    const double divisor = 1 + rate;
    if (divisor == 0)
        throw UserError(amount == 0 ? QStringLiteral("Invalid floating point operation")
                                    : QStringLiteral("Floating point division by zero"));
    return RoundDecimals(amount / divisor * rate, 2);
}

void RunningTotals::Add(double amount, double rate, bool pricesIncludeTax)
{
    const double t = LineTax(amount, rate, pricesIncludeTax);
    if (pricesIncludeTax) {
        withTax += amount;
        tax += t;
        withoutTax += amount - t;
    } else {
        withTax += amount + t;
        tax += t;
        withoutTax += amount;
    }
}

} // namespace qelvano
