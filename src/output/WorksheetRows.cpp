#include "output/WorksheetRows.h"

#include "output/XmlSafeText.h"
#include "platform/UserError.h"

#include <QStringEncoder>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// An element's name without its namespace prefix.
const char* LocalName(pugi::xml_node node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node Child(pugi::xml_node parent, const char* localName)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(LocalName(child), localName) == 0)
            return child;
    return {};
}

// "A", "Z", "AA", … for columns 0, 25, 26, …, then the row number.
std::size_t CellReference(int column, int row, char* out)
{
    char letters[8];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    std::size_t length = 0;
    while (n > 0)
        out[length++] = letters[--n];
    const std::string number = std::to_string(row);
    std::memcpy(out + length, number.data(), number.size());
    return length + number.size();
}

struct ByteArrayWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};

[[noreturn]] void NotAWorksheet()
{
    throw UserError(u"工作表不是有效的 SpreadsheetML 工作表"_s);
}

// The column of a cell reference ("AM3" is 38), 0 for none.
int ColumnOfReference(const char* reference)
{
    int column = 0;
    for (; *reference >= 'A' && *reference <= 'Z' && column < 20000; ++reference)
        column = column * 26 + (*reference - 'A' + 1);
    return column;
}

// Excel reads "_xHHHH_" in a cell's text as the character HHHH; a text that holds such a run
// itself keeps it by writing its underscore as "_x005F_", as Excel does.
QString EscapeExcelRuns(QStringView text)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u"_x"); at >= 0; at = text.indexOf(u"_x", at + 1)) {
        if (at + 7 > text.size() || text[at + 6] != u'_')
            continue;
        bool hex = true;
        for (qsizetype k = at + 2; k < at + 6; ++k)
            hex = hex && ((text[k] >= u'0' && text[k] <= u'9') || (text[k] >= u'A' && text[k] <= u'F')
                          || (text[k] >= u'a' && text[k] <= u'f'));
        if (!hex)
            continue;
        out += text.mid(from, at - from) + u"_x005F"_s;
        from = at;
    }
    if (out.isNull())
        return {};
    return out + text.mid(from);
}

bool NeedsPreserve(QStringView text)
{
    if (text.isEmpty())
        return false;
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return blank(text.front()) || blank(text.back()) || text.contains(u'\n');
}

} // namespace

QByteArray InsertWorksheetRows(QByteArrayView part, int afterRow, int rowCount,
                               const std::function<void(int row, const AddCell& add)>& fill)
{
    pugi::xml_document document;
    // Everything the part holds is kept: whitespace-only text (in a cell's <t>, it is the
    // cell's text), comments, processing instructions and the declaration.
    if (!document.load_buffer(part.data(), std::size_t(part.size()), pugi::parse_full, pugi::encoding_auto))
        NotAWorksheet();
    const pugi::xml_node worksheet = document.document_element();
    if (std::strcmp(LocalName(worksheet), "worksheet") != 0)
        NotAWorksheet();
    pugi::xml_node sheetData = Child(worksheet, "sheetData");
    if (!sheetData)
        NotAWorksheet();
    // New elements take the prefix the part gives the SpreadsheetML namespace, if any.
    const std::string prefix(worksheet.name(), std::size_t(LocalName(worksheet) - worksheet.name()));
    const std::string rowName = prefix + "row";
    const std::string cellName = prefix + "c";
    const std::string inlineName = prefix + "is";
    const std::string textName = prefix + "t";

    // The style each column gives a new cell.
    std::vector<int> columnStyles;
    if (const pugi::xml_node cols = Child(worksheet, "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (col.type() != pugi::node_element || std::strcmp(LocalName(col), "col") != 0 || !col.attribute("style"))
                continue;
            const int min = col.attribute("min").as_int();
            const int max = col.attribute("max").as_int();
            if (min < 1 || max < min || max > 16384)
                continue;
            if (int(columnStyles.size()) < max)
                columnStyles.resize(std::size_t(max), -1);
            for (int c = min; c <= max; ++c)
                columnStyles[std::size_t(c - 1)] = col.attribute("style").as_int();
        }
    }

    // The new rows go after the last row the part holds; a row below `afterRow` means the
    // sheet is not the blank template.
    pugi::xml_node last;
    int number = 0;
    int lastColumn = 1; // 1-based, of the cells the sheet holds
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element || std::strcmp(LocalName(row), "row") != 0)
            continue;
        number = row.attribute("r") ? row.attribute("r").as_int() : number + 1;
        if (number > afterRow)
            throw UserError(u"工作表第 %1 行以下已有内容"_s.arg(afterRow));
        last = row;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling())
            lastColumn = std::max(lastColumn, ColumnOfReference(cell.attribute("r").value()));
    }
    const int lastTemplateRow = std::max(number, 1);

    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    std::string text;
    char reference[32];
    pugi::xml_node previous = last;
    pugi::xml_node row;
    const AddCell add = [&](int column, QStringView value) {
        if (value.isEmpty())
            return;
        lastColumn = std::max(lastColumn, column + 1);
        pugi::xml_node cell = row.append_child(cellName.c_str());
        cell.append_attribute("r").set_value(reference, CellReference(column, number, reference));
        if (column < int(columnStyles.size()) && columnStyles[std::size_t(column)] >= 0)
            cell.append_attribute("s") = columnStyles[std::size_t(column)];
        cell.append_attribute("t") = "inlineStr";
        pugi::xml_node t = cell.append_child(inlineName.c_str()).append_child(textName.c_str());
        if (NeedsPreserve(value))
            t.append_attribute("xml:space") = "preserve";
        QString safe = NeedsXmlSafeText(value) ? XmlSafeText(value) : QString();
        if (value.contains(u"_x")) {
            const QString escaped = EscapeExcelRuns(safe.isNull() ? value : QStringView(safe));
            if (!escaped.isNull())
                safe = escaped;
        }
        const QStringView written = safe.isNull() ? value : QStringView(safe);
        text.resize(std::size_t(utf8.requiredSpace(written.size())));
        const char* end = utf8.appendToBuffer(text.data(), written);
        t.append_child(pugi::node_pcdata).set_value(text.data(), std::size_t(end - text.data()));
    };
    number = afterRow;
    for (int k = 0; k < rowCount; ++k) {
        ++number;
        row = previous ? sheetData.insert_child_after(rowName.c_str(), previous) : sheetData.prepend_child(rowName.c_str());
        row.append_attribute("r") = number;
        fill(k, add);
        previous = row;
    }

    // The dimension states the range the cells take, which some readers trust to size the
    // sheet (openpyxl in read-only mode reads no further): the template's says "A1".
    if (rowCount > 0) {
        if (pugi::xml_node dimension = Child(worksheet, "dimension")) {
            const std::size_t end = CellReference(lastColumn - 1, std::max(number, lastTemplateRow), reference);
            const std::string range = "A1:" + std::string(reference, end);
            if (!dimension.attribute("ref"))
                dimension.append_attribute("ref");
            dimension.attribute("ref").set_value(range.c_str());
        }
    }

    ByteArrayWriter out;
    out.bytes.reserve(part.size() + qsizetype(rowCount) * 1024);
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(out.bytes);
}

} // namespace qelvano
