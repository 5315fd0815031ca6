#include "output/InvoiceDocument.h"

#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "output/ExtendedNumber.h"
#include "output/XmlWriter.h"

#include <QBuffer>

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

// An element holding the field's text: a text field's string is written as it stands
// rather than copied through GetText, several times for every line of a long list.
template <std::size_t N>
void FieldElement(XmlWriter& xml, const char (&name)[N], const SalesList& list, int line, int column)
{
    if (const QString* text = std::get_if<QString>(&list.GetValue(line, column)))
        xml.TextElement(name, *text);
    else
        xml.TextElement(name, list.GetText(line, column));
}

void WriteLine(XmlWriter& xml, const SalesList& list, int i, int position)
{
    const bool includesTax = list.PricesIncludeTax;
    xml.StartElement("Sph");
    xml.TextElement("Xh", QString::number(position));
    FieldElement(xml, "Spmc", list, i, GoodsName);
    FieldElement(xml, "Ggxh", list, i, SpecModel);
    FieldElement(xml, "Jldw", list, i, Unit);

    const Extended rate = ReadNumber(list, i, TaxRate);
    const Extended divisor = 1 + rate;

    const QString quantity = list.GetText(i, Quantity);
    if (!quantity.isEmpty() && !list.GetText(i, UnitPrice).isEmpty()) {
        Extended price = ReadNumber(list, i, UnitPrice);
        if (includesTax)
            price = ExcludingTax(price, divisor);
        xml.TextElement("Sl", quantity);
        xml.TextElement("Dj", EighteenDigitText(price));
    } else {
        xml.TextElement("Sl", {});
        xml.TextElement("Dj", {});
    }

    Extended amount = ReadNumber(list, i, Amount);
    if (includesTax)
        amount = ExcludingTax(amount, divisor);
    xml.TextElement("Je", EighteenDigitText(amount));
    FieldElement(xml, "Slv", list, i, TaxRate);

    if (IsNull(list.GetValue(i, TaxClassCode)))
        throw BuildStop{{InvoiceBuildFailure::Kind::MissingClassCode,
                         u"开票清单的第 %1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s.arg(i + 1)}};
    xml.TextElement("Spbm", ClassCodeText(list.GetText(i, TaxClassCode)));

    FieldElement(xml, "Qyspbm", list, i, OwnCode);
    xml.TextElement("Syyhzcbz", u"0");
    xml.TextElement("Kce", u"0");
    xml.TextElement("Lslbz", {});
    xml.TextElement("Yhzcsm", {});
    xml.EndElement();
}

} // namespace

bool HasNamedLine(const SalesList& list)
{
    for (int i = 0; i < list.LineCount(); ++i)
        if (!list.IsEmpty(i, GoodsName))
            return true;
    return false;
}

InvoiceWriteResult WriteInvoiceDocument(const SalesList& list, QIODevice& device)
{
    InvoiceWriteResult result;
    int first = 0;
    while (first < list.LineCount() && list.IsEmpty(first, GoodsName))
        ++first;

    XmlWriter xml(device, "1.0", "GBK");
    xml.StartElement("Kp");
    xml.TextElement("Version", u"2.0");
    xml.StartElement("Fpxx");
    xml.TextElement("Zsl", u"1");
    xml.StartElement("Fpsj");
    xml.StartElement("Fp");

    const InvoiceHeader& header = list.Header;
    xml.TextElement("Djh", u"1");
    xml.TextElement("Gfmc", header.BuyerName);
    xml.TextElement("Gfsh", header.BuyerTaxNo);
    xml.TextElement("Gfyhzh", header.BuyerBankAccount);
    xml.TextElement("Gfdzdh", header.BuyerAddressPhone);
    xml.TextElement("Bz", {});
    xml.TextElement("Fhr", header.Reviewer);
    xml.TextElement("Skr", header.Payee);
    xml.TextElement("Spbmbbh", header.CodeVersion);
    xml.TextElement("Hsbz", u"0");

    xml.StartElement("Spxx");
    try {
        for (int i = first; i < list.LineCount() && !list.IsEmpty(i, GoodsName); ++i)
            WriteLine(xml, list, i, ++result.writtenLines);
    } catch (const BuildStop& stop) {
        result.failure = stop.failure;
        result.writtenLines = 0;
        return result;
    }
    xml.EndElement(); // Spxx
    xml.EndElement(); // Fp
    xml.EndElement(); // Fpsj
    xml.EndElement(); // Fpxx
    xml.EndElement(); // Kp
    result.deviceOk = xml.Finish();
    return result;
}

InvoiceBuildResult BuildInvoiceDocument(const SalesList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const InvoiceWriteResult written = WriteInvoiceDocument(list, buffer);
    InvoiceBuildResult result;
    result.failure = written.failure;
    result.writtenLines = written.writtenLines;
    if (!written.failure)
        result.document = buffer.data();
    return result;
}

} // namespace qelvano
