#include "invoice/PolicyColumns.h"

#include "invoice/InvoiceLine.h"
#include "invoice/NumberText.h"
#include "invoice/SalesList.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace qelvano {

std::optional<QString> PolicyFlagCode(QStringView typed)
{
    const QString text = TrimControl(typed);
    if (text.isEmpty() || text == u"0"_s || text == u"否"_s)
        return u"0"_s;
    if (text == u"1"_s || text == u"是"_s)
        return u"1"_s;
    return std::nullopt;
}

std::optional<QString> ZeroRateMarkCode(QStringView typed)
{
    const QString text = TrimControl(typed);
    if (text.isEmpty() || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'3'))
        return text;
    return std::nullopt;
}

double PolicyDeduction(const SalesList& list, int line)
{
    const FieldValue& value = list.GetValue(line, DeductionAmount);
    if (const double* number = std::get_if<double>(&value))
        return std::isfinite(*number) ? RoundDecimals(*number, 2) : *number;
    return 0;
}

QString BadPolicyFlagMessage(const QString& typed)
{
    return u"是否使用优惠政策“%1”应为0（不使用）或1（使用）"_s.arg(typed);
}

QString BadZeroRateMarkMessage(const QString& typed)
{
    return u"零税率标识“%1”应为空，或0（出口零税率）、1（免税）、2（不征税）、3（普通零税率）之一"_s.arg(typed);
}

std::variant<PolicyValues, PolicyProblem> ReadPolicyColumns(const SalesList& list, int line)
{
    PolicyValues values;
    const QString flagText = list.GetText(line, PolicyFlag);
    const std::optional<QString> flag = PolicyFlagCode(flagText);
    if (!flag)
        return PolicyProblem{PolicyFlag, BadPolicyFlagMessage(flagText)};
    values.flag = *flag;
    const QString markText = list.GetText(line, ZeroRateMark);
    const std::optional<QString> mark = ZeroRateMarkCode(markText);
    if (!mark)
        return PolicyProblem{ZeroRateMark, BadZeroRateMarkMessage(markText)};
    values.zeroRateMark = *mark;
    values.note = list.GetText(line, PolicyNote);
    values.deduction = PolicyDeduction(list, line);
    if (!std::isfinite(values.deduction))
        return PolicyProblem{DeductionAmount, u"差额税计算扣除额不是有效的数字"_s};
    return values;
}

bool HasPolicyInformation(const SalesList& list, int line)
{
    const std::optional<QString> flag = PolicyFlagCode(list.GetText(line, PolicyFlag));
    return flag != u"0"_s || !list.IsEmpty(line, ZeroRateMark) || !list.IsEmpty(line, PolicyNote)
           || PolicyDeduction(list, line) != 0;
}

QString DeductionText(double deduction)
{
    // -0 would read "-0".
    return deduction == 0 ? u"0"_s : GeneralNumberText(deduction);
}

double PartDeduction(double deduction, long long before, long long own, long long whole)
{
    if (whole == 0)
        return before == 0 ? deduction : 0;
    const auto share = [&](long long amount) {
        return RoundDecimals(double(static_cast<long double>(deduction) * amount / whole), 2);
    };
    return RoundDecimals(share(before + own) - share(before), 2);
}

} // namespace qelvano
