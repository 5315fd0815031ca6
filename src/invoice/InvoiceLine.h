#pragma once
#include "invoice/Money.h"

#include <QString>
#include <array>
#include <cstdint>
#include <variant>

namespace qelvano {

// A field is null (std::monostate) or a value of its column's kind.
using FieldValue = std::variant<std::monostate, std::int32_t, Money, double, QString>;

enum class FieldKind { Integer, Money, Number, Text };

// Column indexes of InvoiceLine; the order is the grid's column order.
enum Column : int {
    LineNo = 0,
    GoodsName = 1,
    SpecModel = 2,
    Unit = 3,
    Quantity = 4,
    UnitPrice = 5,
    Amount = 6,
    TaxRate = 7,
    TaxClassCode = 8,
    TaxClassName = 9,
    OwnCode = 10,
    PolicyFlag = 11,
    ZeroRateMark = 12,
    PolicyNote = 13,
    DeductionAmount = 14,
};
inline constexpr int kColumnCount = 15;

FieldKind KindOfColumn(int column);
// The grid caption of a column; columns 5 and 6 as for prices including tax.
QString ColumnCaption(int column);

struct InvoiceLine {
    std::array<FieldValue, kColumnCount> fields;
};

inline bool IsNull(const FieldValue& value) { return std::holds_alternative<std::monostate>(value); }

} // namespace qelvano
