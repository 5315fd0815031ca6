// Worksheet rows parsed in slices must reach the handler exactly as expat alone reports
// them, at every place a cut can fall; whatever the slices cannot read exactly is left
// to expat, and the cells come out the same.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "sheet/LoadFailure.h"
#include "sheet/OoxmlSharedStrings.h"
#include "sheet/OoxmlWorksheet.h"
#include "sheet/RowSlices.h"
#include "sheet/SheetCells.h"
#include "sheet/XmlPartReader.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qelvano::sheet::testing {
namespace {

// The calls as text; character data joined, since expat hands it over in pieces of its
// own choosing.
class RecordingHandler final : public XmlHandler {
public:
    void startElement(std::string_view name, const char** attributes) override
    {
        flushText();
        log += "<" + std::string(name);
        for (const char** a = attributes; a[0]; a += 2)
            log += " " + std::string(a[0]) + "=[" + a[1] + "]";
        log += ">";
    }
    void endElement(std::string_view name) override
    {
        flushText();
        log += "</" + std::string(name) + ">";
    }
    void characters(std::string_view text) override { text_ += text; }
    std::string finish()
    {
        flushText();
        return log;
    }

private:
    void flushText()
    {
        if (!text_.empty())
            log += "{" + text_ + "}";
        text_.clear();
    }
    std::string log;
    std::string text_;
};

std::string ExpatEvents(const std::string& xml)
{
    RecordingHandler handler;
    ParseXml(QByteArrayView(xml.data(), static_cast<qsizetype>(xml.size())), XmlNames::Prefixed, handler);
    return handler.finish();
}

// The events through the slices; "declined" when they leave the part to expat.
std::string SliceEvents(const std::string& xml, std::size_t sliceBytes)
{
    RecordingHandler handler;
    try {
        ParseRowSlices(QByteArrayView(xml.data(), static_cast<qsizetype>(xml.size())), "sheetData", "row", handler,
                       sliceBytes);
    } catch (const SlicesDeclined&) {
        return "declined";
    }
    return handler.finish();
}

std::string Repeat(const std::string& s, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

const std::size_t kSliceSizes[] = {1, 2, 3, 7, 16, 64, 4096};

TEST(RowSlices, GiveTheHandlerWhatExpatGivesAtEverySliceSize)
{
    const std::string documents[] = {
        // As XlsxWriter writes it, with a frame before and after the rows.
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<worksheet xmlns="main"><dimension ref="A1:C3"/><sheetData><row r="1" spans="1:3">)"
        R"(<c r="A1" t="s"><v>0</v></c><c r="B1"><v>1.5</v></c></row><row r="3"><c r="C3" s="2"/></row>)"
        R"(</sheetData><pageMargins left="0.7"/></worksheet>)",
        // Prefixed names, an attribute with a prefix, a UTF-8 byte order mark.
        "\xEF\xBB\xBF"
        R"(<x:worksheet xmlns:x="main"><x:sheetData><x:row r="1" x14ac:dyDescent="0.25"><x:c r="A1">)"
        R"(<x:v>2</x:v></x:c></x:row><x:row r="2"><x:c t="inlineStr"><x:is><x:t>中文</x:t></x:is></x:c>)"
        R"(</x:row></x:sheetData></x:worksheet>)",
        // Text as XML writes it: entities, character references, CDATA, whitespace-only
        // text, line ends to normalise, whitespace in attributes.
        "<worksheet><sheetData>\r\n  <row r=\"1\">\r\n    <c r=\"A1\" t=\"inlineStr\"><is><t>a &amp; b &lt;&#x4E2D;&#20013;"
        "</t></is></c>\r\n    <c r=\"B1\" t=\"str\"><v><![CDATA[</row> 1]]></v></c>\r\n"
        "    <c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> </t></is></c>\r\n"
        "    <c r=\"D1\" t=\"inlineStr\"><is><t>line\r\nnext\rlast</t></is></c>\r\n"
        "    <c r=\"E1\" t=\"str\" a=\"x\ty\r\nz\"><v>1</v></c>\r\n  </row>\r\n</sheetData>\r\n</worksheet>\r\n",
        // Comments and processing instructions between and inside rows.
        R"(<worksheet><sheetData><!-- first --><row r="1"><?pi data?><c r="A1"><v>1</v></c></row>)"
        R"(<!-- a <row> in a comment --><row r="2"><c r="A2"><!-- c --><v>2</v></c></row></sheetData></worksheet>)",
        // Rows that nest other elements, and a row holding nothing.
        R"(<worksheet><sheetData><row r="1"/><row r="2"><c r="A2"><f>1+1</f><v>2</v></c>)"
        R"(<c r="B2" t="inlineStr"><is><r><t>富</t></r><r><t>文本</t></r><rPh><t>ふ</t></rPh></is></c></row>)"
        R"(</sheetData></worksheet>)",
        // No rows at all.
        R"(<worksheet><sheetData/><pageMargins/></worksheet>)",
        R"(<worksheet><sheetData></sheetData></worksheet>)",
        // Rows far longer than a slice, beside short ones: a row is read in many steps, and
        // its end tag may fall across any two of them.
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>" + Repeat("ab/row", 900) +
            "</t></is></c></row><row><c><v>1</v></c></row><row><c t=\"inlineStr\"><is><t>" + Repeat("中文", 700) +
            "</t></is></c></row></sheetData></worksheet>",
        // Deep nesting inside a row.
        "<worksheet><sheetData><row>" + Repeat("<a>", 500) + "t" + Repeat("</a>", 500) + "</row></sheetData></worksheet>",
    };
    for (const std::string& xml : documents) {
        const std::string expected = ExpatEvents(xml);
        // A small slice may be cut inside the CDATA that holds "</row>"; then, and only
        // then, the slices must decline rather than report something else.
        const bool mayDecline = xml.find("CDATA[</row>") != std::string::npos;
        for (const std::size_t slice : kSliceSizes) {
            const std::string events = SliceEvents(xml, slice);
            if (!(mayDecline && events == "declined"))
                EXPECT_EQ(events, expected) << "slice " << slice << " of " << xml;
        }
    }
}

TEST(RowSlices, LeaveToExpatWhatTheyCannotReadExactly)
{
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"another encoding", R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet><sheetData>)"
                             "<row><c t=\"str\"><v>\xE9</v></c></row></sheetData></worksheet>"},
        {"UTF-16", std::string("\xFF\xFE<\0w\0/\0>\0", 10)},
        {"a document type", R"(<!DOCTYPE worksheet [<!ENTITY e "x">]><worksheet><sheetData><row><c><v>&e;</v></c>)"
                            R"(</row></sheetData></worksheet>)"},
        {"a comment the last row end lies in",
         R"(<worksheet><sheetData><row><c><v>1</v></c></row><!-- </row> --></sheetData></worksheet>)"},
        {"a NUL byte", std::string("<worksheet><sheetData><row><c><v>1\0</v></c></row></sheetData></worksheet>", 71)},
        {"rows below another element", R"(<worksheet><sheetData><g><row><c><v>1</v></c></row></g></sheetData></worksheet>)"},
        {"a damaged row", R"(<worksheet><sheetData><row><c><v>1</x></c></row></sheetData></worksheet>)"},
        {"no rows container", R"(<worksheet><cols/>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SliceEvents(c.xml, kRowSliceBytes), "declined") << c.what;
}

TEST(RowSlices, WorksheetTheyDeclineIsReadWholeByExpat)
{
    // The comment holds the last "</row>", so the slices decline; the cells are the same.
    const auto cells = ooxml::ParseWorksheet(R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c>
        <c r="B1" t="inlineStr"><is><t>甲</t></is></c></row><!-- </row> --></sheetData></worksheet>)",
                                             QStringLiteral("S"), {}, {});
    cells->finish();
    const std::vector<CellValue> expected{{0, 0, CellKind::Number, {}, 1},
                                          {0, 1, CellKind::Text, QStringLiteral("甲"), 0}};
    EXPECT_EQ(NonEmptyCells(*cells), expected);

    // Damage the slices meet is reported by expat, as damage.
    EXPECT_THROW(ooxml::ParseWorksheet("<worksheet><sheetData><row><c><v>1</x></c></row></sheetData></worksheet>",
                                       QStringLiteral("S"), {}, {}),
                 UserError);
}

// The cells and used range of a worksheet part as text, to compare two readings exactly.
std::string CellsText(QByteArrayView xml, ooxml::PartParsing parsing)
{
    static const std::vector<QString> strings{QStringLiteral("零"), QStringLiteral("一")};
    std::unique_ptr<SheetCells> cells;
    try {
        cells = ooxml::ParseWorksheet(xml, QStringLiteral("S"), {&strings, false}, LoadLimits{}, parsing);
    } catch (const UserError& e) {
        return "error: " + e.message().toStdString();
    }
    cells->finish();
    const UsedRange range = cells->usedRange();
    std::string text = std::to_string(range.firstRow) + ":" + std::to_string(range.lastRow) + "," +
                       std::to_string(range.firstColumn) + ":" + std::to_string(range.lastColumn) + "\n";
    for (const StoredCell& c : cells->storedCells()) {
        char number[40];
        std::snprintf(number, sizeof number, "%.17g", c.cell.number);
        text += std::to_string(c.row) + "," + std::to_string(c.column) + " " + std::to_string(int(c.cell.kind)) + " [" +
                c.cell.text.toStdString() + "] " + number + "\n";
    }
    return text;
}

TEST(RowSlices, RowsReadFromTheirTreeGiveTheCellsOfTheElementCalls)
{
    // Rows in the usual shape are read from their tree, others through the element calls;
    // each row here must come out as expat alone reads it.
    const std::string rows[] = {
        // Every cell type, with and without references and formulas.
        R"(<row r="1" spans="1:9"><c r="A1" t="s"><v>1</v></c><c r="B1"><v> 2.5 </v></c><c t="str"><f>A1</f><v>x</v></c>)"
        R"(<c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c><c t="d"><v>2024-03-01</v></c><c s="3"/><c><f>1/0</f></c>)"
        R"(<c t="n"><v></v></c></row>)",
        // Inline strings plain and rich, text in CDATA and with references, two values.
        R"(<row><c t="inlineStr"><is><t xml:space="preserve"> a </t></is></c><c t="inlineStr"><is><r><rPr><b/>)"
        R"(<sz val="11"/></rPr><t>粗</t></r><r><t>体</t></r></is></c><c t="str"><v><![CDATA[<&>]]>&amp;&#x4E2D;</v></c>)"
        R"(<c><v>1</v><v>2</v></c><c t="inlineStr"><is><t>x</t></is><is><t>y</t></is></c></row>)",
        // Rows the calls read: a phonetic run, an element the tree reading does not know,
        // a cell below another element, text where none is read.
        R"(<row r="4"><c t="inlineStr"><is><r><t>東</t></r><rPh sb="0" eb="1"><t>ヒガシ</t></rPh></is></c></row>)",
        R"(<row r="5"><c r="C5"><v>1</v><extLst><ext/></extLst></c></row>)",
        R"(<row r="6"><x><c r="B6"><v>7</v></c></x></row>)",
        R"(<row r="7">text<c r="A7">more<v>8</v>still</c></row>)",
        R"(<row r="8"><c t="inlineStr"><is><r><rPr><rFont val="宋体"/></rPr><t>宋</t></r><phoneticPr/></is></c></row>)",
        // Prefixed names.
        R"(<x:row r="9"><x:c r="A9" t="inlineStr"><x:is><x:t>前缀</x:t></x:is></x:c><x:c r="B9" x:t="s"><x:v>0</x:v></x:c></x:row>)",
        // Damage the tree reading meets: a shared string that does not exist, a bad reference.
        R"(<row r="10"><c r="A10" t="s"><v>7</v></c></row>)",
        R"(<row r="11"><c r="1A"><v>1</v></c></row>)",
    };
    std::string all;
    for (const std::string& row : rows) {
        const std::string xml = "<worksheet><sheetData>" + row + "</sheetData></worksheet>";
        EXPECT_EQ(CellsText(xml, ooxml::PartParsing::AsLoaded), CellsText(xml, ooxml::PartParsing::ExpatOnly)) << xml;
        if (row.find("row r=\"1") == std::string::npos)
            all += row;
    }
    // Long enough to be read in slices, beside this thread, rows of every shape mixed.
    std::string xml = "<worksheet><sheetData>";
    for (int i = 0; xml.size() < 3'000'000; ++i)
        xml += Repeat(R"(<row><c t="s"><v>1</v></c><c><v>)" + std::to_string(i) + R"(</v></c></row>)", 5) +
               R"(<row><c t="inlineStr"><is><r><t>東</t></r><rPh><t>ヒ</t></rPh></is></c></row>)";
    xml += "</sheetData></worksheet>";
    EXPECT_EQ(CellsText(xml, ooxml::PartParsing::AsLoaded), CellsText(xml, ooxml::PartParsing::ExpatOnly));
}

TEST(RowSlices, SharedStringsReadFromTheirTreeAreTheStringsOfTheElementCalls)
{
    const std::string items[] = {
        R"(<si><t>甲</t></si><si><t xml:space="preserve"> 乙 </t></si><si><t/></si><si/><si><t>_x000D__x000A_</t></si>)",
        R"(<si><r><rPr><b/><sz val="11"/></rPr><t>加粗</t></r><r><t> 普通</t></r></si>)",
        R"(<si><r><t>東</t></r><rPh sb="0" eb="1"><t>ヒガシ</t></rPh><phoneticPr fontId="1"/></si>)",
        R"(<si><t>a<![CDATA[<b>]]>c</t></si><si>loose<t>t</t></si><si><x><t>deep</t></x></si>)",
        R"(<x:si><x:t>前缀</x:t></x:si><si><r><rPr><rFont val="x"><t>no</t></rFont></rPr><t>yes</t></r></si>)",
    };
    const auto text = [](const std::string& xml, ooxml::PartParsing parsing) {
        std::string joined;
        for (const QString& s : ooxml::ParseSharedStrings(QByteArrayView(xml.data(), qsizetype(xml.size())), parsing))
            joined += "[" + s.toStdString() + "]";
        return joined;
    };
    for (const std::string& item : items) {
        const std::string xml = "<sst>" + item + "</sst>";
        EXPECT_EQ(text(xml, ooxml::PartParsing::AsLoaded), text(xml, ooxml::PartParsing::ExpatOnly)) << xml;
    }
}

} // namespace
} // namespace qelvano::sheet::testing
