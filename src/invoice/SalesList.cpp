#include "invoice/SalesList.h"

#include "invoice/NumberText.h"
#include "platform/UserError.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

const FieldValue kNull;

QString ConversionError(const char* from, const char* to)
{
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)")
        .arg(QLatin1StringView(from), QLatin1StringView(to));
}

const char* VariantTypeName(const FieldValue& value)
{
    switch (value.index()) {
    case 1: return "Integer";
    case 2: return "Currency";
    case 3: return "Double";
    case 4: return "String";
    default: return "Null";
    }
}

QString ValueText(const FieldValue& value)
{
    switch (value.index()) {
    case 1: return QString::number(std::get<std::int32_t>(value));
    case 2: return std::get<Money>(value).ToText();
    case 3: return GeneralNumberText(std::get<double>(value));
    case 4: return std::get<QString>(value);
    default: return {};
    }
}

} // namespace

void SalesList::SetLineCount(int n)
{
    Lines.resize(n < 0 ? 0 : std::size_t(n));
}

const FieldValue& SalesList::GetValue(int line, int column) const
{
    if (line < 0 || line >= LineCount() || column < 0 || column >= kColumnCount)
        return kNull;
    return Lines[std::size_t(line)].fields[std::size_t(column)];
}

QString SalesList::GetText(int line, int column) const
{
    return ValueText(GetValue(line, column));
}

bool SalesList::IsEmpty(int line, int column) const
{
    const FieldValue& v = GetValue(line, column);
    if (IsNull(v))
        return true;
    if (const QString* text = std::get_if<QString>(&v)) {
        // Empty after trimming: no character above code 32. Asked for every line by
        // the import and the invoice file, so without making a trimmed copy.
        for (QChar c : *text)
            if (c.unicode() > 32)
                return false;
        return true;
    }
    return TrimControl(ValueText(v)).isEmpty();
}

void SalesList::SetValue(int line, int column, const FieldValue& value)
{
    if (line < 0 || line >= LineCount() || column < 0 || column >= kColumnCount)
        throw UserError(QStringLiteral("List index out of bounds (%1)").arg(line));
    FieldValue& field = Lines[std::size_t(line)].fields[std::size_t(column)];
    if (IsNull(value)) {
        field = value;
        return;
    }
    switch (KindOfColumn(column)) {
    case FieldKind::Text:
        field = ValueText(value);
        return;
    case FieldKind::Integer:
        if (auto i = std::get_if<std::int32_t>(&value)) {
            field = *i;
            return;
        }
        throw UserError(ConversionError(VariantTypeName(value), "Integer"));
    case FieldKind::Money: {
        std::optional<double> number;
        if (auto d = std::get_if<double>(&value))
            number = *d;
        else if (auto i = std::get_if<std::int32_t>(&value))
            number = *i;
        else if (auto m = std::get_if<Money>(&value)) {
            field = *m;
            return;
        } else if (auto t = std::get_if<QString>(&value))
            number = ParseDecimal(*t);
        std::optional<Money> money = number ? Money::FromDouble(*number) : std::nullopt;
        if (!money) {
            field = Money{};
            throw UserError(ConversionError(VariantTypeName(value), "Currency"));
        }
        field = *money;
        return;
    }
    case FieldKind::Number: {
        std::optional<double> number;
        if (auto d = std::get_if<double>(&value))
            number = *d;
        else if (auto i = std::get_if<std::int32_t>(&value))
            number = *i;
        else if (auto m = std::get_if<Money>(&value))
            number = m->ToDouble();
        else if (auto t = std::get_if<QString>(&value))
            number = ParseDecimal(*t);
        if (!number) {
            field = 0.0;
            throw UserError(ConversionError(VariantTypeName(value), "Double"));
        }
        field = *number;
        return;
    }
    }
}

void SalesList::SetValue(int line, int column, FieldValue&& value)
{
    if (std::holds_alternative<QString>(value) && KindOfColumn(column) == FieldKind::Text && line >= 0 &&
        line < LineCount() && column >= 0 && column < kColumnCount) {
        Lines[std::size_t(line)].fields[std::size_t(column)] = std::move(value);
        return;
    }
    SetValue(line, column, static_cast<const FieldValue&>(value));
}

bool SalesList::ExceedsLimit() const
{
    return TotalWithoutTax && *TotalWithoutTax > double(LimitValue(Header.LimitIndex));
}

QString OverLimitHint(const SalesList& list)
{
    if (!list.ExceedsLimit())
        return {};
    return u"不含税金额合计超过了设置的发票开票限额【"_s + LimitChoiceName(list.Header.LimitIndex) + u"】"_s;
}

QString UnitPriceCaption(bool pricesIncludeTax)
{
    return pricesIncludeTax ? u"单价(含税)"_s : u"单价(不含税)"_s;
}

QString AmountCaption(bool pricesIncludeTax)
{
    return pricesIncludeTax ? u"金额(含税)"_s : u"金额(不含税)"_s;
}

SalesList::LineRange SalesList::GoodsLines() const
{
    LineRange range;
    while (range.first < LineCount() && IsEmpty(range.first, GoodsName))
        ++range.first;
    range.end = range.first;
    while (range.end < LineCount() && !IsEmpty(range.end, GoodsName))
        ++range.end;
    return range;
}

} // namespace qelvano
