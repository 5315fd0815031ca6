#pragma once

namespace qelvano {

// The line tax: with prices including tax A / (1 + r) * r, otherwise A * r, rounded to
// cents. Throws UserError "Floating point division by zero" (or "Invalid floating point
// operation" for 0 / 0) when 1 + r is 0 with prices including tax.
double LineTax(double amount, double rate, bool pricesIncludeTax);

// The three sums the import builds while it reads the rows; never rounded while they grow.
struct RunningTotals {
    double withTax = 0;
    double withoutTax = 0;
    double tax = 0;

    void Add(double amount, double rate, bool pricesIncludeTax);
};

} // namespace qelvano
