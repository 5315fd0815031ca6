#include "output/InvoiceDocument.h"

#include "invoice/InvoiceLine.h"
#include "invoice/InvoiceSplit.h"
#include "invoice/NumberText.h"
#include "invoice/PolicyColumns.h"
#include "invoice/SalesList.h"
#include "output/ExtendedNumber.h"
#include "output/GbkXmlOutput.h"
#include "output/XmlSafeText.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QThread>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// Thrown inside the build and turned into its result; never leaves this file.
struct BuildStop {
    InvoiceBuildFailure failure;
};

[[noreturn]] void BadValue(const QString& message, int line, int column, InvoiceBuildFailure::Reason reason)
{
    throw BuildStop{{InvoiceBuildFailure::Kind::BadValue, message, line, column, reason}};
}

// A field read as a number: a null field cannot be read, a text that is not a number is
// named as it stands, untrimmed.
Extended ReadNumber(const SalesList& list, int line, int column)
{
    const FieldValue& value = list.GetValue(line, column);
    if (IsNull(value))
        BadValue(u"Could not convert variant of type (Null) into type (String)"_s, line, column,
                 InvoiceBuildFailure::Reason::Empty);
    // Money reads as its decimal text would, without making the text: the quotient of
    // two integers rounded once is the extended value nearest to that decimal.
    if (const Money* money = std::get_if<Money>(&value))
        return Extended(money->tenThousandths) / 10000;
    const QString text = list.GetText(line, column);
    const std::optional<Extended> number = ReadExtendedNumber(text);
    if (!number)
        BadValue(u"'%1' is not a valid floating point value"_s.arg(text), line, column,
                 InvoiceBuildFailure::Reason::NotANumber);
    return *number;
}

// Whether the field's text (GetText) is not empty, without making it: only a null field
// and an empty string have an empty text.
bool HasText(const SalesList& list, int line, int column)
{
    const FieldValue& value = list.GetValue(line, column);
    if (const QString* text = std::get_if<QString>(&value))
        return !text->isEmpty();
    return !IsNull(value);
}

// `line` and `column` name the field the value came from, for the message.
Extended ExcludingTax(Extended value, Extended divisor, int line, int column)
{
    if (divisor == 0)
        BadValue(value == 0 ? u"Invalid floating point operation"_s : u"Floating point division by zero"_s, line,
                 column, InvoiceBuildFailure::Reason::Arithmetic);
    const Extended result = value / divisor;
    if (!std::isfinite(result))
        BadValue(u"Floating point overflow"_s, line, column, InvoiceBuildFailure::Reason::Arithmetic);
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

// Sets text nodes from Qt strings, converting them to pugixml's UTF-8 through one buffer
// rather than a new array for each text.
class TextSetter {
public:
    // `text` made safe for XML 1.0 first (XmlSafeText).
    void set(pugi::xml_node node, QStringView text)
    {
        if (NeedsXmlSafeText(text))
            setUtf8(node, XmlSafeText(text));
        else
            setUtf8(node, text);
    }

    // An element holding `text`; without a text node when the text is empty.
    void addElement(pugi::xml_node parent, const char* name, QStringView text)
    {
        pugi::xml_node element = parent.append_child(name);
        if (!text.isEmpty())
            set(element.append_child(pugi::node_pcdata), text);
    }

private:
    void setUtf8(pugi::xml_node node, QStringView text)
    {
        utf8_.resize(std::size_t(utf8Encoder_.requiredSpace(text.size())));
        const char* end = utf8Encoder_.appendToBuffer(utf8_.data(), text);
        node.set_value(utf8_.data(), std::size_t(end - utf8_.data()));
    }

    QStringEncoder utf8Encoder_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::string utf8_;
};

// The Sph element of a goods line. Every line has the same fourteen elements, so the tree
// is built once and only its texts change from line to line. An element whose text is
// empty is written "<Sl></Sl>", as one without a text node would be.
class GoodsLineTree {
public:
    GoodsLineTree()
    {
        sph_ = document_.append_child("Sph");
        static constexpr const char* kNames[] = {"Xh", "Spmc", "Ggxh", "Jldw", "Sl", "Dj", "Je", "Slv",
                                                 "Spbm", "Qyspbm", "Syyhzcbz", "Kce", "Lslbz", "Yhzcsm"};
        static_assert(std::size(kNames) == kTextCount, "one name for each text, in the order of Text");
        for (std::size_t k = 0; k < std::size(kNames); ++k)
            texts_[k] = sph_.append_child(kNames[k]).append_child(pugi::node_pcdata);
        texts_[Syyhzcbz].set_value("0");
        texts_[Kce].set_value("0");
    }

    // Fills the tree from line i of the list, written at `position`; with `part`, from that
    // part of the divided line, whose share of the line's deduction is `partDeduction`.
    void fill(const SalesList& list, int i, int position, const LinePart* part = nullptr, double partDeduction = 0);
    pugi::xml_node sph() const { return sph_; }

private:
    enum Text { Xh, Spmc, Ggxh, Jldw, Sl, Dj, Je, Slv, Spbm, Qyspbm, Syyhzcbz, Kce, Lslbz, Yhzcsm, kTextCount };

    // The field's text: a text field's string is used as it stands rather than copied
    // through GetText.
    void setField(Text text, const SalesList& list, int line, int column)
    {
        const FieldValue& value = list.GetValue(line, column);
        if (const QString* s = std::get_if<QString>(&value)) {
            setter_.set(texts_[text], *s);
        } else if (const double* number = std::get_if<double>(&value)) {
            // A number's text is ASCII: written without a string in between.
            char digits[kGeneralNumberChars];
            texts_[text].set_value(digits, std::size_t(GeneralNumberChars(*number, digits)));
        } else {
            setter_.set(texts_[text], list.GetText(line, column));
        }
    }
    // Syyhzcbz, Lslbz, Yhzcsm and Kce from the line's policy columns; a value outside its
    // set stops the build.
    void fillPolicy(const SalesList& list, int i, const LinePart* part, double partDeduction);
    void setNumber(Text text, Extended value)
    {
        char digits[kEighteenDigitChars];
        texts_[text].set_value(digits, std::size_t(EighteenDigitChars(value, digits)));
    }

    pugi::xml_document document_;
    pugi::xml_node sph_;
    std::array<pugi::xml_node, kTextCount> texts_;
    TextSetter setter_;
};

void GoodsLineTree::fill(const SalesList& list, int i, int position, const LinePart* part, double partDeduction)
{
    const bool includesTax = list.PricesIncludeTax;
    char digits[24];
    texts_[Xh].set_value(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, position).ptr - digits));
    setField(Spmc, list, i, GoodsName);
    setField(Ggxh, list, i, SpecModel);
    setField(Jldw, list, i, Unit);

    const Extended rate = ReadNumber(list, i, TaxRate);
    const Extended divisor = 1 + rate;

    const bool hasQuantity = part ? part->quantity.has_value() : HasText(list, i, Quantity);
    if (hasQuantity && HasText(list, i, UnitPrice)) {
        Extended price = ReadNumber(list, i, UnitPrice);
        if (includesTax)
            price = ExcludingTax(price, divisor, i, UnitPrice);
        if (!part) {
            setField(Sl, list, i, Quantity);
        } else if (part->wholeUnits) {
            texts_[Sl].set_value(digits, std::size_t(std::to_chars(digits, digits + sizeof digits,
                                                                   static_cast<long long>(*part->quantity)).ptr - digits));
        } else {
            setNumber(Sl, *part->quantity);
        }
        setNumber(Dj, price);
    } else {
        texts_[Sl].set_value("");
        texts_[Dj].set_value("");
    }

    Extended amount = ReadNumber(list, i, Amount);
    if (part)
        amount = Extended(part->amountCents) / 100;
    if (includesTax)
        amount = ExcludingTax(amount, divisor, i, Amount);
    setNumber(Je, amount);
    setField(Slv, list, i, TaxRate);

    if (IsNull(list.GetValue(i, TaxClassCode)))
        throw BuildStop{{InvoiceBuildFailure::Kind::MissingClassCode,
                         u"开票清单的第 %1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s.arg(i + 1), i,
                         TaxClassCode}};
    setter_.set(texts_[Spbm], ClassCodeText(list.GetText(i, TaxClassCode)));
    setField(Qyspbm, list, i, OwnCode);
    if (list.Header.WritePolicyColumns)
        fillPolicy(list, i, part, partDeduction);
}

void GoodsLineTree::fillPolicy(const SalesList& list, int i, const LinePart* part, double partDeduction)
{
    const auto read = ReadPolicyColumns(list, i);
    if (const PolicyProblem* problem = std::get_if<PolicyProblem>(&read))
        BadValue(problem->message, i, problem->column, InvoiceBuildFailure::Reason::OutOfSet);
    const PolicyValues& values = std::get<PolicyValues>(read);
    texts_[Syyhzcbz].set_value(values.flag == u"1" ? "1" : "0");
    setter_.set(texts_[Lslbz], values.zeroRateMark);
    setter_.set(texts_[Yhzcsm], values.note);
    setter_.set(texts_[Kce], DeductionText(part ? partDeduction : values.deduction));
}

// The share of its line's deduction that a part of a divided line carries: each invoice
// deducts from its own part of the amount, and the parts' deductions add up to the line's.
double PieceDeduction(const SalesList& list, const InvoiceSplit& split, const InvoicePiece& piece)
{
    if (piece.part < 0)
        return 0;
    const auto read = ReadPolicyColumns(list, piece.line);
    const PolicyValues* values = std::get_if<PolicyValues>(&read);
    if (!values || values->deduction == 0)
        return 0; // a bad value is reported when the line is filled
    const std::vector<LinePart>& parts = split.parts.at(piece.line);
    long long before = 0;
    long long whole = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (int(k) < piece.part)
            before += parts[k].amountCents;
        whole += parts[k].amountCents;
    }
    return PartDeduction(values->deduction, before, parts[std::size_t(piece.part)].amountCents, whole);
}

// The invoice without its goods lines: the declaration, Kp, and Spxx left empty.
// `invoices` is the number written in Zsl.
void BuildInvoiceFrame(pugi::xml_document& document, const InvoiceHeader& header, int invoices = 1)
{
    TextSetter writer;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "GBK";
    pugi::xml_node kp = document.append_child("Kp");
    writer.addElement(kp, "Version", u"2.0");
    pugi::xml_node fpxx = kp.append_child("Fpxx");
    writer.addElement(fpxx, "Zsl", QString::number(invoices));
    pugi::xml_node fpsj = fpxx.append_child("Fpsj");
    pugi::xml_node fp = fpsj.append_child("Fp");
    writer.addElement(fp, "Djh", u"1");
    writer.addElement(fp, "Gfmc", header.BuyerName);
    writer.addElement(fp, "Gfsh", header.BuyerTaxNo);
    writer.addElement(fp, "Gfyhzh", header.BuyerBankAccount);
    writer.addElement(fp, "Gfdzdh", header.BuyerAddressPhone);
    writer.addElement(fp, "Bz", header.Remarks);
    writer.addElement(fp, "Fhr", header.Reviewer);
    writer.addElement(fp, "Skr", header.Payee);
    writer.addElement(fp, "Spbmbbh", header.CodeVersion);
    writer.addElement(fp, "Hsbz", u"0");
    fp.append_child("Spxx");
}

// Collects pugixml's UTF-8 text in memory.
struct StringOutput : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// UTF-8 text with LF line ends as the file's GBK with CR LF.
QByteArray FileBytes(std::string_view text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    GbkXmlOutput output(buffer);
    output.write(text.data(), text.size());
    output.Finish();
    return bytes;
}

// The file's bytes of a run of goods lines, or the failure of the first line that cannot
// be written.
struct LinesText {
    QByteArray bytes;
    std::optional<InvoiceBuildFailure> failure;
    std::exception_ptr error; // anything else that went wrong, out of memory say
};

// `count` goods lines, the k-th filled by `fill(tree, k)`; with `between`, the text
// `between(k)` (UTF-8, LF line ends) goes before line k.
LinesText WriteLines(int count, const std::function<void(GoodsLineTree&, int)>& fill,
                     const std::function<std::string_view(int)>& between = {})
{
    LinesText text;
    try {
        QBuffer buffer(&text.bytes);
        buffer.open(QIODevice::WriteOnly);
        GbkXmlOutput output(buffer);
        GoodsLineTree line;
        for (int k = 0; k < count; ++k) {
            if (between) {
                const std::string_view text = between(k);
                output.write(text.data(), text.size());
            }
            fill(line, k);
            line.sph().print(output, kIndent, kFormat, pugi::encoding_utf8, kGoodsLineDepth);
        }
        output.Finish();
    } catch (const BuildStop& stop) {
        text.bytes.clear();
        text.failure = stop.failure;
    } catch (...) {
        text.error = std::current_exception();
    }
    return text;
}

// The goods lines are written in blocks of this many; on a machine with several cores the
// blocks are written side by side, and the file is assembled from them in order.
constexpr int kBlockLines = 1024;
constexpr int kMaxBlockThreads = 4;

// Writes `blocks` blocks of goods lines with `writeBlock`, handing each block's text to
// `consume` in order. Stops at the first block with a failing line and returns that line's
// failure: blocks after it are not written, and the lines before it in its block are not
// handed on.
std::optional<InvoiceBuildFailure> WriteBlocks(int blocks, const std::function<LinesText(int)>& writeBlock,
                                               const std::function<void(int, const QByteArray&)>& consume)
{
    const int threads = std::min({QThread::idealThreadCount(), kMaxBlockThreads, blocks});
    // Hands a written block on; a block with a failing line ends the writing instead.
    const auto handOn = [&](int block, const LinesText& text) {
        if (text.error)
            std::rethrow_exception(text.error);
        if (!text.failure)
            consume(block, text.bytes);
        return text.failure;
    };
    if (threads <= 1) {
        for (int block = 0; block < blocks; ++block)
            if (const auto failure = handOn(block, writeBlock(block)))
                return failure;
        return std::nullopt;
    }

    // Threads take the next block to write; this one hands the written blocks on in order.
    std::vector<LinesText> texts(static_cast<std::size_t>(blocks));
    std::vector<bool> done(std::size_t(blocks), false);
    std::mutex mutex;
    std::condition_variable blockDone;
    std::atomic<int> nextBlock{0};
    std::atomic<int> lastNeeded{blocks - 1}; // no block after a failing one is needed
    const auto writeBlocks = [&] {
        for (int block = nextBlock++; block < blocks && block <= lastNeeded; block = nextBlock++) {
            LinesText text = writeBlock(block);
            if (text.failure || text.error) {
                int needed = lastNeeded;
                while (block < needed && !lastNeeded.compare_exchange_weak(needed, block)) {
                }
            }
            {
                std::lock_guard lock(mutex);
                texts[std::size_t(block)] = std::move(text);
                done[std::size_t(block)] = true;
            }
            blockDone.notify_all();
        }
    };
    std::vector<std::jthread> writers;
    const auto stopWriters = qScopeGuard([&] {
        lastNeeded = -1;
        writers.clear(); // joins
    });
    for (int t = 0; t < threads; ++t)
        writers.emplace_back(writeBlocks);
    for (int block = 0; block < blocks; ++block) {
        LinesText text;
        {
            std::unique_lock lock(mutex);
            blockDone.wait(lock, [&] { return done[std::size_t(block)]; });
            text = std::move(texts[std::size_t(block)]);
        }
        if (const auto failure = handOn(block, text))
            return failure;
    }
    return std::nullopt;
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
    const SalesList::LineRange lines = list.GoodsLines();
    const int first = lines.first;
    const int end = lines.end;

    // The frame is written in two pieces around its empty Spxx, whose tags are the first
    // "<Spxx></Spxx>" of the text: a header text holding those characters is escaped.
    pugi::xml_document frame;
    BuildInvoiceFrame(frame, list.Header);
    StringOutput frameText;
    frame.save(frameText, kIndent, kFormat, pugi::encoding_utf8);
    static constexpr std::string_view kEmptySpxx = "<Spxx></Spxx>";
    const std::string_view text = frameText.text;
    const std::size_t spxx = text.find(kEmptySpxx);
    Q_ASSERT(spxx != std::string::npos);
    const std::size_t goodsAt = spxx + std::string_view("<Spxx>").size();

    const auto write = [&](const QByteArray& bytes) {
        if (result.deviceOk && device.write(bytes) != bytes.size())
            result.deviceOk = false;
    };
    if (first == end) {
        write(FileBytes(text));
        return result;
    }
    write(FileBytes(std::string(text.substr(0, goodsAt)) + "\n"));
    const int blocks = (end - first + kBlockLines - 1) / kBlockLines;
    const auto writeBlock = [&](int block) {
        const int begin = first + block * kBlockLines;
        const int count = std::min(end, begin + kBlockLines) - begin;
        return WriteLines(count, [&](GoodsLineTree& line, int k) { line.fill(list, begin + k, begin + k - first + 1); });
    };
    if (const std::optional<InvoiceBuildFailure> failure
        = WriteBlocks(blocks, writeBlock, [&](int, const QByteArray& bytes) { write(bytes); })) {
        result.failure = failure;
        return result;
    }
    result.writtenLines = end - first;
    // The end tag of Spxx on a line of its own, indented like its start tag.
    const std::size_t lineStart = text.rfind('\n', spxx) + 1;
    write(FileBytes(std::string(text.substr(lineStart, spxx - lineStart)) + std::string(text.substr(goodsAt))));
    return result;
}

InvoiceWriteResult WriteInvoiceDocument(const SalesList& list, const InvoiceSplit& split, QIODevice& device)
{
    if (!split.Applies())
        return WriteInvoiceDocument(list, device);
    InvoiceWriteResult result;
    const int invoices = int(split.invoices.size());

    // The frame of one invoice, with Zsl the number of invoices; its Fp is repeated for each
    // invoice with its own Djh, the goods lines going between the tags of its empty Spxx.
    // The first "<Fp>", "<Djh>1</Djh>", "<Spxx></Spxx>" and "</Fp>" of the text are the
    // elements themselves: header texts holding those characters are escaped.
    pugi::xml_document frame;
    BuildInvoiceFrame(frame, list.Header, invoices);
    StringOutput frameText;
    frame.save(frameText, kIndent, kFormat, pugi::encoding_utf8);
    const std::string_view text = frameText.text;
    static constexpr std::string_view kEmptySpxx = "<Spxx></Spxx>";
    static constexpr std::string_view kDjh = "<Djh>1</Djh>";
    const std::size_t fpLine = text.rfind('\n', text.find("<Fp>")) + 1;
    const std::size_t djh = text.find(kDjh, fpLine);
    const std::size_t spxx = text.find(kEmptySpxx, djh);
    const std::size_t fpEnd = text.find('\n', text.find("</Fp>", spxx)) + 1;
    Q_ASSERT(djh != std::string_view::npos && spxx != std::string_view::npos && fpEnd > spxx);
    const std::size_t spxxLine = text.rfind('\n', spxx) + 1;
    const std::size_t afterSpxx = spxx + kEmptySpxx.size();
    const auto part = [&](std::size_t from, std::size_t to) { return std::string(text.substr(from, to - from)); };
    const std::string afterGoods = part(spxxLine, spxx) + "</Spxx>" + part(afterSpxx, fpEnd);
    const std::string beforeNumber = part(fpLine, djh + 5);
    const std::string afterNumber = part(djh + 6, spxx + 6) + "\n";
    // The frame between the goods lines of invoice k - 1 and those of invoice k, by k.
    const auto frameBefore = [&](int k) {
        return (k == 0 ? part(0, fpLine) : afterGoods) + beforeNumber + std::to_string(k + 1) + afterNumber;
    };

    const auto write = [&](const QByteArray& bytes) {
        if (result.deviceOk && device.write(bytes) != bytes.size())
            result.deviceOk = false;
    };

    // The goods lines of all invoices in one run, in blocks of kBlockLines as for one
    // invoice; the frame between two invoices goes before the first line of the second.
    std::vector<int> invoiceStart; // index of each invoice's first goods line in the run
    invoiceStart.reserve(std::size_t(invoices) + 1);
    int total = 0;
    for (const SplitInvoice& invoice : split.invoices) {
        invoiceStart.push_back(total);
        total += int(invoice.pieces.size());
    }
    invoiceStart.push_back(total);
    const int blocks = (total + kBlockLines - 1) / kBlockLines;
    const auto writeBlock = [&](int block) {
        const int begin = block * kBlockLines;
        // The invoice of the block's first line, then followed line by line.
        int invoice = int(std::upper_bound(invoiceStart.begin(), invoiceStart.end(), begin) - invoiceStart.begin()) - 1;
        std::string frame;
        return WriteLines(
            std::min(total, begin + kBlockLines) - begin,
            [&](GoodsLineTree& line, int k) {
                const int at = begin + k - invoiceStart[std::size_t(invoice)];
                const InvoicePiece& piece = split.invoices[std::size_t(invoice)].pieces[std::size_t(at)];
                line.fill(list, piece.line, at + 1, split.Part(piece),
                          list.Header.WritePolicyColumns ? PieceDeduction(list, split, piece) : 0);
            },
            [&](int k) -> std::string_view {
                if (begin + k == invoiceStart[std::size_t(invoice) + 1])
                    ++invoice;
                if (begin + k != invoiceStart[std::size_t(invoice)] || invoice == 0)
                    return {};
                frame = frameBefore(invoice);
                return frame;
            });
    };
    write(FileBytes(frameBefore(0)));
    if (const std::optional<InvoiceBuildFailure> failure
        = WriteBlocks(blocks, writeBlock, [&](int, const QByteArray& bytes) { write(bytes); })) {
        result.failure = failure;
        return result;
    }
    write(FileBytes(afterGoods + part(fpEnd, text.size())));
    for (const SplitInvoice& invoice : split.invoices)
        result.writtenLines += int(invoice.pieces.size());
    return result;
}

namespace {

// The document a writer puts into memory, or its failure.
template <typename Write>
InvoiceBuildResult BuildInMemory(const Write& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const InvoiceWriteResult written = write(buffer);
    InvoiceBuildResult result;
    result.failure = written.failure;
    result.writtenLines = written.writtenLines;
    if (!written.failure)
        result.document = buffer.data();
    return result;
}

} // namespace

InvoiceBuildResult BuildInvoiceDocument(const SalesList& list, const InvoiceSplit& split)
{
    return BuildInMemory([&](QIODevice& device) { return WriteInvoiceDocument(list, split, device); });
}

InvoiceBuildResult BuildInvoiceDocument(const SalesList& list)
{
    return BuildInMemory([&](QIODevice& device) { return WriteInvoiceDocument(list, device); });
}

QString ExplainedFailureText(const InvoiceBuildFailure& failure)
{
    if (failure.kind == InvoiceBuildFailure::Kind::MissingClassCode)
        return failure.message
               + u"\r\n\r\n也可以点击【自动赋码】，按商品名称从自定义商品库中填入税收分类编码。"_s;
    if (failure.line < 0 || failure.column < 0)
        return failure.message;
    // The field by its name alone: "金额" rather than "金额(含税)".
    const QString field = ColumnCaption(failure.column).section(u'(', 0, 0);
    const QString where = u"开票清单第 %1 行的【%2】"_s.arg(failure.line + 1).arg(field);
    QString sentence;
    switch (failure.reason) {
    case InvoiceBuildFailure::Reason::Empty:
        sentence = where + u"没有填写："_s;
        break;
    case InvoiceBuildFailure::Reason::Arithmetic:
        sentence = where + u"无法按税率换算为不含税的数值，请检查该行的税率："_s;
        break;
    case InvoiceBuildFailure::Reason::OutOfSet:
        sentence = where + u"填写的值开票软件不能识别："_s;
        break;
    default:
        sentence = where + u"不是有效的数字："_s;
        break;
    }
    return sentence + u"\r\n"_s + failure.message;
}

} // namespace qelvano
