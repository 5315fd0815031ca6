#pragma once
#include "invoice/SalesList.h"

#include <utility>
#include <vector>

namespace qelvano::testing {

// One line as the fields it sets; every other field stays null.
using LineFields = std::vector<std::pair<int, FieldValue>>;

// The line of the worked example: 办公桌, A1, 张, 10 at 11.3, amount 113, rate 0.13, code 101.
inline LineFields DeskLine()
{
    return {{GoodsName, QStringLiteral("办公桌")}, {SpecModel, QStringLiteral("A1")}, {Unit, QStringLiteral("张")},
            {Quantity, QStringLiteral("10")},      {UnitPrice, QStringLiteral("11.3")}, {Amount, 113.0},
            {TaxRate, QStringLiteral("0.13")},     {TaxClassCode, QStringLiteral("101")}};
}

// The line with some fields replaced; a monostate value makes the field null.
inline LineFields With(LineFields line, const LineFields& changes)
{
    for (const auto& change : changes) {
        bool replaced = false;
        for (auto& field : line)
            if (field.first == change.first) {
                field.second = change.second;
                replaced = true;
            }
        if (!replaced)
            line.push_back(change);
    }
    return line;
}

inline SalesList MakeSalesList(const std::vector<LineFields>& lines, bool pricesIncludeTax = true)
{
    SalesList list;
    list.PricesIncludeTax = pricesIncludeTax;
    list.Header.CodeVersion = QStringLiteral("28.0");
    list.SetLineCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i)
        for (const auto& [column, value] : lines[std::size_t(i)])
            list.SetValue(i, column, value);
    return list;
}

// The worked example: buyer 示例公司, code version 28.0, prices including tax, one desk line.
inline SalesList WorkedExample()
{
    SalesList list = MakeSalesList({DeskLine()});
    list.Header.BuyerName = QStringLiteral("示例公司");
    return list;
}

} // namespace qelvano::testing
