#include "output/InvoiceDocument.h"

#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "output/ExtendedNumber.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// Thrown inside the build and turned into its result; never leaves this file.
struct BuildStop {
    InvoiceBuildFailure failure;
};

[[noreturn]] void BadValue(const QString& message)
{
    throw BuildStop{{InvoiceBuildFailure::Kind::BadValue, message}};
}

// A field read as a number: a null field cannot be read, a text that is not a number is
// named as it stands, untrimmed.
Extended ReadNumber(const SalesList& list, int line, int column)
{
    const FieldValue& value = list.GetValue(line, column);
    if (IsNull(value))
        BadValue(u"Could not convert variant of type (Null) into type (String)"_s);
    // Money reads as its decimal text would, without making the text: the quotient of
    // two integers rounded once is the extended value nearest to that decimal.
    if (const Money* money = std::get_if<Money>(&value))
        return Extended(money->tenThousandths) / 10000;
    const QString text = list.GetText(line, column);
    const std::optional<Extended> number = ReadExtendedNumber(text);
    if (!number)
        BadValue(u"'%1' is not a valid floating point value"_s.arg(text));
    return *number;
}

Extended ExcludingTax(Extended value, Extended divisor)
{
    if (divisor == 0)
        BadValue(value == 0 ? u"Invalid floating point operation"_s : u"Floating point division by zero"_s);
    const Extended result = value / divisor;
    if (!std::isfinite(result))
        BadValue(u"Floating point overflow"_s);
    return result;
}

QString ClassCodeText(const QString& code)
{
    QString text = TrimControl(code);
    if (text.size() >= 19)
        text.truncate(19);
    else
        text.append(QString(19 - text.size(), u'0'));
    return text;
}

// An element holding the field's text: a text field's string is shared as it stands
// rather than copied through GetText, several times for every line of a long list.
void AddFieldElement(XmlElement& parent, const char* name, const SalesList& list, int line, int column)
{
    if (const QString* text = std::get_if<QString>(&list.GetValue(line, column)))
        AddTextElement(parent, name, *text);
    else
        AddTextElement(parent, name, list.GetText(line, column));
}

void AddLine(XmlElement& spxx, const SalesList& list, int i, int position)
{
    const bool includesTax = list.PricesIncludeTax;
    XmlElement& sph = spxx.AppendChild("Sph");
    sph.ReserveChildren(14);
    AddTextElement(sph, "Xh", QString::number(position));
    AddFieldElement(sph, "Spmc", list, i, GoodsName);
    AddFieldElement(sph, "Ggxh", list, i, SpecModel);
    AddFieldElement(sph, "Jldw", list, i, Unit);

    const Extended rate = ReadNumber(list, i, TaxRate);
    const Extended divisor = 1 + rate;

    const QString quantity = list.GetText(i, Quantity);
    if (!quantity.isEmpty() && !list.GetText(i, UnitPrice).isEmpty()) {
        Extended price = ReadNumber(list, i, UnitPrice);
        if (includesTax)
            price = ExcludingTax(price, divisor);
        AddTextElement(sph, "Sl", quantity);
        AddTextElement(sph, "Dj", EighteenDigitText(price));
    } else {
        AddTextElement(sph, "Sl", QString());
        AddTextElement(sph, "Dj", QString());
    }

    Extended amount = ReadNumber(list, i, Amount);
    if (includesTax)
        amount = ExcludingTax(amount, divisor);
    AddTextElement(sph, "Je", EighteenDigitText(amount));
    AddFieldElement(sph, "Slv", list, i, TaxRate);

    if (IsNull(list.GetValue(i, TaxClassCode)))
        throw BuildStop{{InvoiceBuildFailure::Kind::MissingClassCode,
                         u"开票清单的第 %1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s.arg(i + 1)}};
    AddTextElement(sph, "Spbm", ClassCodeText(list.GetText(i, TaxClassCode)));

    static const QString zero = u"0"_s;
    AddFieldElement(sph, "Qyspbm", list, i, OwnCode);
    AddTextElement(sph, "Syyhzcbz", zero);
    AddTextElement(sph, "Kce", zero);
    AddTextElement(sph, "Lslbz", QString());
    AddTextElement(sph, "Yhzcsm", QString());
}

} // namespace

bool HasNamedLine(const SalesList& list)
{
    for (int i = 0; i < list.LineCount(); ++i)
        if (!list.IsEmpty(i, GoodsName))
            return true;
    return false;
}

InvoiceBuildResult BuildInvoiceDocument(const SalesList& list)
{
    InvoiceBuildResult result;
    XmlDocument document;
    document.version = u"1.0"_s;
    document.encoding = u"GBK"_s;
    XmlElement& kp = document.root = XmlElement("Kp");
    kp.ReserveChildren(2);
    AddTextElement(kp, "Version", u"2.0"_s);
    XmlElement& fpxx = kp.AppendChild("Fpxx");
    fpxx.ReserveChildren(2);
    AddTextElement(fpxx, "Zsl", u"1"_s);
    XmlElement& fp = fpxx.AppendChild("Fpsj").AppendChild("Fp");
    fp.ReserveChildren(11);

    const InvoiceHeader& header = list.Header;
    AddTextElement(fp, "Djh", u"1"_s);
    AddTextElement(fp, "Gfmc", header.BuyerName);
    AddTextElement(fp, "Gfsh", header.BuyerTaxNo);
    AddTextElement(fp, "Gfyhzh", header.BuyerBankAccount);
    AddTextElement(fp, "Gfdzdh", header.BuyerAddressPhone);
    AddTextElement(fp, "Bz", QString());
    AddTextElement(fp, "Fhr", header.Reviewer);
    AddTextElement(fp, "Skr", header.Payee);
    AddTextElement(fp, "Spbmbbh", header.CodeVersion);
    AddTextElement(fp, "Hsbz", u"0"_s);
    XmlElement& spxx = fp.AppendChild("Spxx");

    try {
        int first = 0;
        while (first < list.LineCount() && list.IsEmpty(first, GoodsName))
            ++first;
        int last = first;
        while (last < list.LineCount() && !list.IsEmpty(last, GoodsName))
            ++last;
        spxx.ReserveChildren(std::size_t(last - first));
        for (int i = first; i < last; ++i)
            AddLine(spxx, list, i, ++result.writtenLines);
    } catch (const BuildStop& stop) {
        result.failure = stop.failure;
        result.writtenLines = 0;
        return result;
    }
    result.document = std::move(document);
    return result;
}

} // namespace qelvano
