#include "output/InvoiceDocument.h"

#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "output/ExtendedNumber.h"
#include "output/GbkXmlOutput.h"
#include "output/XmlSafeText.h"

#include <QBuffer>
#include <pugixml.hpp>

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

// pugixml builds and serialises the document. An invoice of 100,000 goods lines has 1.5
// million elements, and a whole tree of them would cost more memory than the file itself,
// so the tree holds the invoice without its goods lines, and each goods line is built as a
// tree of its own, written at its depth, and dropped before the next.
constexpr const char* kIndent = "  ";
constexpr unsigned kFormat = pugi::format_indent | pugi::format_no_empty_element_tags;
constexpr unsigned kGoodsLineDepth = 5;

// An element holding `text`, made safe for XML 1.0 first (XmlSafeText).
void AddTextElement(pugi::xml_node parent, const char* name, QStringView text)
{
    pugi::xml_node element = parent.append_child(name);
    if (text.isEmpty())
        return;
    const QByteArray utf8 = NeedsXmlSafeText(text) ? XmlSafeText(text).toUtf8() : text.toUtf8();
    element.append_child(pugi::node_pcdata).set_value(utf8.constData());
}

// An element holding the field's text: a text field's string is used as it stands rather
// than copied through GetText.
void AddFieldElement(pugi::xml_node parent, const char* name, const SalesList& list, int line, int column)
{
    if (const QString* text = std::get_if<QString>(&list.GetValue(line, column)))
        AddTextElement(parent, name, *text);
    else
        AddTextElement(parent, name, list.GetText(line, column));
}

void AddLine(pugi::xml_node sph, const SalesList& list, int i, int position)
{
    const bool includesTax = list.PricesIncludeTax;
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
        AddTextElement(sph, "Sl", {});
        AddTextElement(sph, "Dj", {});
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

    AddFieldElement(sph, "Qyspbm", list, i, OwnCode);
    AddTextElement(sph, "Syyhzcbz", u"0");
    AddTextElement(sph, "Kce", u"0");
    AddTextElement(sph, "Lslbz", {});
    AddTextElement(sph, "Yhzcsm", {});
}

// The invoice without its goods lines: the declaration, Kp, and Spxx left empty.
void BuildInvoiceFrame(pugi::xml_document& document, const InvoiceHeader& header)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "GBK";
    pugi::xml_node kp = document.append_child("Kp");
    AddTextElement(kp, "Version", u"2.0");
    pugi::xml_node fpxx = kp.append_child("Fpxx");
    AddTextElement(fpxx, "Zsl", u"1");
    pugi::xml_node fp = fpxx.append_child("Fpsj").append_child("Fp");
    AddTextElement(fp, "Djh", u"1");
    AddTextElement(fp, "Gfmc", header.BuyerName);
    AddTextElement(fp, "Gfsh", header.BuyerTaxNo);
    AddTextElement(fp, "Gfyhzh", header.BuyerBankAccount);
    AddTextElement(fp, "Gfdzdh", header.BuyerAddressPhone);
    AddTextElement(fp, "Bz", {});
    AddTextElement(fp, "Fhr", header.Reviewer);
    AddTextElement(fp, "Skr", header.Payee);
    AddTextElement(fp, "Spbmbbh", header.CodeVersion);
    AddTextElement(fp, "Hsbz", u"0");
    fp.append_child("Spxx");
}

// Collects pugixml's UTF-8 text in memory.
struct StringOutput : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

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

    // The frame is written in two pieces around its empty Spxx, whose tags are the first
    // "<Spxx></Spxx>" of the text: a header text holding those characters is escaped.
    pugi::xml_document frame;
    BuildInvoiceFrame(frame, list.Header);
    StringOutput frameText;
    frame.save(frameText, kIndent, kFormat, pugi::encoding_utf8);
    static constexpr std::string_view kEmptySpxx = "<Spxx></Spxx>";
    const std::size_t spxx = frameText.text.find(kEmptySpxx);
    Q_ASSERT(spxx != std::string::npos);
    const std::size_t goodsAt = spxx + std::string_view("<Spxx>").size();

    GbkXmlOutput output(device);
    bool anyLine = false;
    pugi::xml_document line;
    try {
        for (int i = first; i < list.LineCount() && !list.IsEmpty(i, GoodsName); ++i) {
            line.remove_children(); // keeps the document's memory for the next line
            pugi::xml_node sph = line.append_child("Sph");
            AddLine(sph, list, i, ++result.writtenLines);
            if (!anyLine) {
                output.write(frameText.text.data(), goodsAt);
                output.write("\n", 1);
                anyLine = true;
            }
            sph.print(output, kIndent, kFormat, pugi::encoding_utf8, kGoodsLineDepth);
        }
    } catch (const BuildStop& stop) {
        result.failure = stop.failure;
        result.writtenLines = 0;
        return result;
    }
    if (anyLine) {
        // The end tag of Spxx on a line of its own, indented like its start tag.
        const std::size_t lineStart = frameText.text.rfind('\n', spxx) + 1;
        output.write(frameText.text.data() + lineStart, spxx - lineStart);
        output.write(frameText.text.data() + goodsAt, frameText.text.size() - goodsAt);
    } else {
        output.write(frameText.text.data(), frameText.text.size());
    }
    result.deviceOk = output.Finish();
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
