#pragma once
// The four policy columns of a goods line (是否使用优惠政策, 零税率标识, 优惠政策说明,
// 差额税计算扣除额) as the invoice file carries them in Syyhzcbz, Lslbz, Yhzcsm and Kce.
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace qelvano {

class SalesList;

// A line's policy columns in the form the file writes them.
struct PolicyValues {
    QString flag;         // "0" or "1"
    QString zeroRateMark; // "", or "0" export, "1" tax-exempt, "2" not taxable, "3" ordinary zero rate
    QString note;         // as typed
    double deduction = 0; // rounded to cents; 0 when the field is empty
};

// A value the invoicing software would not take, with the column it stands in.
struct PolicyProblem {
    int column = -1;
    QString message; // Chinese, names the value and what is allowed
};

// 是否使用优惠政策 as "0" or "1": the text trimmed, empty meaning no policy; the column asks a
// yes-or-no question, so 否 and 是 are taken as well. Nothing for any other text.
std::optional<QString> PolicyFlagCode(QStringView typed);
// 零税率标识 trimmed: empty, or one of the digits 0 to 3. Nothing for any other text.
std::optional<QString> ZeroRateMarkCode(QStringView typed);

// 差额税计算扣除额 of line `line` in yuan, rounded to cents; 0 when the field is empty.
double PolicyDeduction(const SalesList& list, int line);

// Messages naming a value outside its set.
QString BadPolicyFlagMessage(const QString& typed);
QString BadZeroRateMarkMessage(const QString& typed);

// The policy columns of line `line`, or the first value outside its set, in column order.
std::variant<PolicyValues, PolicyProblem> ReadPolicyColumns(const SalesList& list, int line);

// Whether line `line` carries any policy information worth writing: a flag other than "no",
// a zero-rate mark, a note or a deduction other than 0.
bool HasPolicyInformation(const SalesList& list, int line);

// Kce's text: the deduction (in yuan, rounded to cents) as general number text: 0, 5, 12.5.
// It is a deduction from the amount including tax (差额征税), so it is written as typed,
// never converted to excluding tax.
QString DeductionText(double deduction);

// The part of `deduction` that falls to a part of a divided line: in proportion to the
// parts' amounts, rounded to cents on the running sums so that the parts add up to the
// whole deduction. `before` is the amount of the parts ahead of this one, `own` this part's,
// `whole` the line's, all in cents.
double PartDeduction(double deduction, long long before, long long own, long long whole);

} // namespace qelvano
