// The .xlsx side: package relationships, shared strings, and the cell forms of
// worksheet parts that the office writers in the fixtures do not all produce.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "sheet/CellReference.h"
#include "sheet/ExcelDate.h"
#include "sheet/LoadFailure.h"
#include "sheet/OoxmlPackage.h"
#include "sheet/OoxmlSharedStrings.h"
#include "sheet/OoxmlWorksheet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace qelvano::sheet::testing {
namespace {

using K = CellKind;

// The handmade package is checked as a whole: each cell form must land at its (row, column) place
// with its kind, text and number, and nothing else may appear.
TEST(OoxmlFixture, HandmadePackageReadsEveryCellForm)
{
    // Absolute relationship targets, an "x:" prefix on every element, cells without "r".
    const auto workbook = Workbook::Load(FixturePath(QStringLiteral("handmade.xlsx")));
    const Worksheet& sheet = workbook->worksheet(0);
    // Entries are (row, column, kind, text, number). Text-like kinds carry their value in text and
    // leave number 0, while Boolean keeps both "TRUE" and 1. The t="d" value 45352.5 is 2024-03-01
    // (45352, as the ExcelDate test below shows) plus half a day for noon.
    const std::vector<CellValue> expected{
        {0, 0, K::Text, QStringLiteral("甲"), 0},
        {0, 1, K::Text, QStringLiteral("加粗 普通"), 0},      // rich runs joined
        {0, 2, K::Text, QStringLiteral("東京"), 0},           // phonetic run left out
        {0, 3, K::Text, QStringLiteral("行一\r\n行二_x0041_"), 0}, // escapes, "_x005F_" kept literal text
        {1, 0, K::Text, QStringLiteral("内联"), 0},
        {1, 1, K::Text, QStringLiteral("富文本"), 0},
        {1, 2, K::Text, QStringLiteral("直接文本"), 0},
        {1, 3, K::Boolean, QStringLiteral("TRUE"), 1},
        {1, 4, K::Error, QStringLiteral("#REF!"), 0},
        {1, 5, K::Number, {}, 45352.5}, // t="d" 2024-03-01T12:00:00
        {1, 6, K::Number, {}, 1500},
        {3, 1, K::FormulaNumber, {}, 2},
        {3, 2, K::FormulaText, QStringLiteral("ab"), 0},
        {3, 3, K::FormulaBoolean, QStringLiteral("FALSE"), 0},
        {3, 4, K::FormulaError, QStringLiteral("#N/A"), 0},
        {3, 5, K::FormulaText, {}, 0}, // a formula saved without its result
    };
    EXPECT_EQ(NonEmptyCells(sheet), expected);
    // G is column index 6 and row 4 is index 3, so a style-only cell widens the used range even
    // though NonEmptyCells leaves it out.
    EXPECT_EQ(sheet.usedRange().lastColumn, 6); // G4 carries only a style
    EXPECT_EQ(sheet.usedRange().lastRow, 3);
}

// Over 64 KB the rows are read in slices in a second thread. A formula saved without its
// result, after cells with values and beside long texts that make the reading side grow
// its buffer, reads as a formula with an empty result: nothing of an earlier cell's value.
TEST(OoxmlFixture, FormulasWithoutResultInALongSheetTakeNothingFromEarlierCells)
{
    const QString path = FixturePath(QStringLiteral("formula-without-result-threaded.xlsx"));
    const auto workbook = Workbook::Load(path);
    const Worksheet& sheet = workbook->worksheet(0);
    // Row indices 0 to 19999 hold values and 20000 to 20199 the probes, so the last row index is
    // 19999 + 200.
    EXPECT_EQ(sheet.usedRange().lastRow, 20199);
    // cell takes (column, row), the reverse of CellValue's order. Row index 19999 is the last cell
    // with a value, the one a leaked result would most likely come from.
    EXPECT_EQ(sheet.cell(0, 19999).number, 20000);
    // Row 19999 + k holds the result-less formula in column 0 and 1000 * k copies of 'x' in column
    // 1. For k = 200 that is a 200000-character text, which forces the reader's buffer to grow.
    for (int k : {1, 2, 100, 200}) {
        const int row = 19999 + k;
        EXPECT_EQ(sheet.cell(0, row).kind, K::FormulaText) << k;
        // An empty QString is expected: neither 20000 nor the text of a neighbouring cell.
        EXPECT_EQ(sheet.cell(0, row).text, QString()) << k;
        EXPECT_EQ(sheet.cell(1, row).text, QString(1000 * k, u'x')) << k;
    }
}

// Small faults that once made the whole workbook "damaged" or a cell misread.
TEST(OoxmlFixture, SharedStringCellWithoutAValueIsEmpty)
{
    const auto workbook = Workbook::Load(FixturePath(QStringLiteral("shared-string-empty-value.xlsx")));
    const Worksheet& sheet = workbook->worksheet(0);
    // The shared-string cell without a value adds no cell. Only B1, at row 0 column 1, reads as
    // text.
    EXPECT_EQ(NonEmptyCells(sheet), (std::vector<CellValue>{{0, 1, K::Text, QStringLiteral("甲"), 0}}));
    EXPECT_EQ(sheet.usedRange().firstColumn, 0); // A1 and C1 are formatted empty cells
    EXPECT_EQ(sheet.usedRange().lastColumn, 2);
}

TEST(OoxmlFixture, SheetEntryWithAnEmptyRelationshipIdIsSkipped)
{
    const auto workbook = Workbook::Load(FixturePath(QStringLiteral("sheet-entry-without-id.xlsx")));
    // The entry with an empty relationship id adds no worksheet, so the remaining one becomes
    // index 0.
    ASSERT_EQ(workbook->worksheetCount(), 1);
    EXPECT_EQ(workbook->worksheet(0).name(), QStringLiteral("表一"));
    EXPECT_EQ(workbook->worksheet(0).cell(0, 0).number, 7);
}

TEST(OoxmlFixture, IsoValuesReadAsSerialNumbersOfThe1904System)
{
    // <workbookPr date1904="1"/>, then an extension's x14:workbookPr without the attribute.
    const auto workbook = Workbook::Load(FixturePath(QStringLiteral("iso-values-1904.xlsx")));
    // With date1904 set, 1904-01-02 is serial 1. Times are fractions of a day: 10:10:10 is 36610 /
    // 86400, and eleven minutes are 11 / 1440. 43890.75 is 2024-03-01 18:00 in the 1900 system
    // (45352.75) less the 1462-day offset between the two systems.
    const std::vector<CellValue> expected{
        {0, 0, K::Number, {}, 1},
        {0, 1, K::Number, {}, (10 * 3600 + 10 * 60 + 10) / 86400.0},
        {0, 2, K::Number, {}, 11 / 1440.0},
        {0, 3, K::Number, {}, 1.5},
        {0, 4, K::Number, {}, 43890.75},
    };
    EXPECT_EQ(NonEmptyCells(workbook->worksheet(0)), expected);
}

// Targets are resolved against the folder of their source part. A leading "/" starts at the
// package root, ".." that would climb above the root stops there, "." is dropped, and percent
// escapes are decoded, as in %20 to a space.
TEST(OoxmlPackage, RelationshipTargetsResolveAgainstTheirSource)
{
    const struct {
        const char* source;
        const char* target;
        const char* part;
    } cases[] = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../xl/./sheets/a.xml", "xl/sheets/a.xml"},
        {"xl/workbook.xml", "worksheets/sheet%201.xml", "xl/worksheets/sheet 1.xml"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "/../../xl/workbook.xml", "xl/workbook.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ooxml::ResolveTarget(QString::fromUtf8(c.source), QString::fromUtf8(c.target)),
                  QString::fromUtf8(c.part))
            << c.target;
}

TEST(CellReference, FormattedReferencesReadBackToTheirPlace)
{
    const struct {
        int row, column;
        const char* text;
    } cases[] = {{0, 0, "A1"}, {6, 25, "Z7"}, {0, 26, "AA1"}, {9, 701, "ZZ10"}, {0, 702, "AAA1"},
                 {(1 << 20) - 1, (1 << 14) - 1, "XFD1048576"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCellReference(c.row, c.column), c.text);
        const CellPosition p = ParseCellReference(c.text);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.column, c.column);
    }
}

// An escape is "_x", four hex digits and "_". "_x005F_" stands for an underscore, so
// "_x005F_x0041_" decodes to the literal "_x0041_". Non-hex digits, fewer than four digits or a
// missing closing underscore leave the text as it is.
TEST(OoxmlPackage, ExcelEscapesAreDecoded)
{
    const struct {
        const char* stored;
        const char16_t* text;
    } cases[] = {
        {"a_x000D_b", u"a\rb"},       {"_x4E2D__x6587_", u"中文"},   {"_x005F_x0041_", u"_x0041_"},
        {"_x00zz_", u"_x00zz_"},      {"_x41_", u"_x41_"},           {"end_x0041", u"end_x0041"},
        {"plain", u"plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ooxml::DecodeExcelEscapes(QString::fromUtf8(c.stored)), QString::fromUtf16(c.text)) << c.stored;
}

TEST(OoxmlWorksheet, CellsOutOfOrderOrRepeatedAreSortedAndTheLastWins)
{
    const std::vector<QString> strings{QStringLiteral("零")};
    // Rows arrive as 5, 2 and 7, and B2 appears twice. Shared-string index 0 of the table above
    // gives "零".
    const auto cells = ooxml::ParseWorksheet(R"(<worksheet><sheetData>
        <row r="5"><c r="C5"><v>3</v></c><c r="A5" t="s"><v>0</v></c></row>
        <row r="2"><c r="B2"><v>1</v></c><c r="B2"><v>2</v></c></row>
        <row r="7"><c r="D7" s="4"/><c r="E7" t="n"><v></v></c></row>
        </sheetData></worksheet>)",
                                             QStringLiteral("S"), {&strings, false}, LoadLimits{});
    // finish is called before the cells are read, as the other direct parses here do.
    cells->finish();
    // Sorted by row, then column. B2 keeps its later value 2.
    const std::vector<CellValue> expected{{1, 1, K::Number, {}, 2},
                                          {4, 0, K::Text, QStringLiteral("零"), 0},
                                          {4, 2, K::Number, {}, 3}};
    EXPECT_EQ(NonEmptyCells(*cells), expected);
    // D7, which has only a style, and E7, with an empty value, add no cells. They still extend the
    // used range to row index 6 and column index 4 (E).
    EXPECT_EQ(cells->usedRange().lastRow, 6);
    EXPECT_EQ(cells->usedRange().lastColumn, 4);
}

TEST(OoxmlWorksheet, ValuesThatAreNotNumbersStayText)
{
    const auto cells = ooxml::ParseWorksheet(R"(<worksheet><sheetData><row>
        <c><v>12,5</v></c><c><v>inf</v></c><c><v> 7 </v></c><c t="d"><v>yesterday</v></c>
        </row></sheetData></worksheet>)",
                                             QStringLiteral("S"), {}, LoadLimits{});
    cells->finish();
    // "12,5" stays text because a comma is not read as a decimal point, and "inf" is not taken as
    // a number. Spaces around " 7 " are trimmed, and a t="d" value that is not an ISO date falls
    // back to text.
    const std::vector<CellValue> expected{{0, 0, K::Text, QStringLiteral("12,5"), 0},
                                          {0, 1, K::Text, QStringLiteral("inf"), 0},
                                          {0, 2, K::Number, {}, 7},
                                          {0, 3, K::Text, QStringLiteral("yesterday"), 0}};
    EXPECT_EQ(NonEmptyCells(*cells), expected);
}

TEST(OoxmlSharedStrings, PhoneticRunsAreLeftOutAndEscapesDecoded)
{
    const auto strings = ooxml::ParseSharedStrings(R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
        <si><t>一</t></si><si><r><t>二</t></r><r><rPr/><t>三</t></r><rPh><t>さん</t></rPh></si><si><t/></si>
        <si><t>a_x0009_b</t></si></sst>)");
    // Runs of one item are joined ("二三") and the rPh reading is left out. An empty <t/> still
    // takes an index, so later indices do not shift. _x0009_ becomes a tab.
    EXPECT_EQ(strings, (std::vector<QString>{QStringLiteral("一"), QStringLiteral("二三"), QString(),
                                             QStringLiteral("a\tb")}));
}

TEST(OoxmlWorkbook, StrictNamespacesReadLikeTransitional)
{
    // The zip uses the Strict namespaces and keeps the workbook outside xl/. The workbook is
    // reached only through the officeDocument relationship in _rels/.rels, and the sheet through
    // r:id "a".
    const QByteArray file = MakeZip({
        {QStringLiteral("_rels/.rels"),
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship
            Id="r1" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"
            Target="book/main.xml"/></Relationships>)"},
        {QStringLiteral("book/main.xml"),
         R"(<workbook xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"
            xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships"><workbookPr date1904="1"/>
            <sheets><sheet name="甲" sheetId="1" r:id="a"/></sheets></workbook>)"},
        {QStringLiteral("book/_rels/main.xml.rels"),
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship
            Id="a" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet"
            Target="s/one.xml"/></Relationships>)"},
        {QStringLiteral("book/s/one.xml"),
         R"(<worksheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><sheetData>
            <row r="2"><c r="B2" t="d"><v>1904-01-02</v></c></row></sheetData></worksheet>)"},
    });
    const auto workbook = Workbook::LoadFromBytes(file, false);
    EXPECT_EQ(workbook->worksheet(0).name(), QStringLiteral("甲"));
    EXPECT_EQ(workbook->worksheet(0).cell(1, 1).kind, K::Number);
    // 1904-01-02 is one day after the 1904 epoch, so the date reads as serial 1.
    EXPECT_EQ(workbook->worksheet(0).cell(1, 1).number, 1); // the 1904 date system
}

TEST(OoxmlWorkbook, ADamagedSheetOtherThanTheFirstFailsOnlyWhenAskedFor)
{
    const QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
        <Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="a.xml"/>
        <Relationship Id="b" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="b.xml"/>
        </Relationships>)";
    // b.xml is cut off without its closing tags. The archive has no _rels/.rels, and the load is
    // still expected to find xl/workbook.xml.
    const QByteArray file = MakeZip({
        {QStringLiteral("xl/workbook.xml"),
         R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>
            <sheet name="好" r:id="a"/><sheet name="坏" r:id="b"/></sheets></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
        {QStringLiteral("xl/a.xml"), "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"},
        {QStringLiteral("xl/b.xml"), "<worksheet><sheetData><row><c><v>1</v></row>"},
    });
    // Loading succeeds although b.xml is damaged. The fault only shows when that worksheet is
    // asked for.
    const auto workbook = Workbook::LoadFromBytes(file, false);
    ASSERT_EQ(workbook->worksheetCount(), 2);
    EXPECT_EQ(workbook->worksheet(0).cell(0, 0).number, 1);
    EXPECT_THROW(workbook->worksheet(1), UserError);
}

TEST(OoxmlWorkbook, EmptyPartsAreDamaged)
{
    for (const char* part : {"_rels/.rels", "xl/workbook.xml"}) {
        // Each archive holds only the one empty part. An empty package relationships part and an
        // empty workbook part must both be reported as damage rather than as some other failure.
        const QByteArray file = MakeZip({{QString::fromUtf8(part), QByteArray()}});
        try {
            Workbook::LoadFromBytes(file, false);
            FAIL() << part;
        } catch (const UserError& e) {
            // The comparison is with the shared text for LoadFailure::Damaged, so it follows any
            // change to that text.
            EXPECT_EQ(e.message(), LoadFailureText(LoadFailure::Damaged)) << part;
        }
    }
}

TEST(ExcelDate, IsoDatesBecomeSerialNumbers)
{
    EXPECT_EQ(ExcelSerialFromIsoDate("1900-01-01", false), 1.0);
    EXPECT_EQ(ExcelSerialFromIsoDate("1900-02-28", false), 59.0);
    // 1900-02-28 is 59, serial 60 is the 29 February Excel counts, and so 1 March is 61.
    EXPECT_EQ(ExcelSerialFromIsoDate("1900-03-01", false), 61.0); // after Excel's 29 February 1900
    EXPECT_EQ(ExcelSerialFromIsoDate("2024-03-01T18:00:00Z", false), 45352.75);
    EXPECT_EQ(ExcelSerialFromIsoDate("1904-01-01", true), 0.0);
    // The 1900 system accepts this day, while 1900-02-30 below and 2023-02-29 in a real common
    // year are refused.
    EXPECT_EQ(ExcelSerialFromIsoDate("1900-02-29", false), 60.0); // the day only Excel's calendar has
    EXPECT_EQ(ExcelSerialFromIsoDate("1900-02-29T12:00", false), 60.5);
    EXPECT_EQ(ExcelSerialFromIsoDate("1900-01-01T06:00:00", false), 1.25);
    EXPECT_EQ(ExcelSerialFromIsoDate("2024-02-29", false), 45351.0);
    // A time alone is a fraction of a day: 6 / 24 = 0.25. In the 1904 system, 18:00:00.5 adds half
    // a second, 0.5 / 86400.
    EXPECT_EQ(ExcelSerialFromIsoDate("06:00", false), 0.25);
    EXPECT_EQ(ExcelSerialFromIsoDate("18:00:00.5", true), 0.75 + 0.5 / 86400);
    EXPECT_EQ(ExcelSerialFromIsoDate("PT6H", false), 0.25);
    // Durations add up: 2 days + 12 hours (0.5) + 30 minutes (30 / 1440).
    EXPECT_EQ(ExcelSerialFromIsoDate("P2DT12H30M", false), 2.5 + 30 / 1440.0);
    EXPECT_EQ(ExcelSerialFromIsoDate("-PT12H", false), -0.5);
    // Each text must give a result that tests false. These include a month 13, trailing
    // characters, an empty string, a day past the month's end, hour 25, minute 60, a one-digit
    // minute, years or months in a duration, days after T, hours before T, units out of order or
    // repeated, a number with no unit and a sign inside the duration.
    for (const char* text : {"2024-13-01", "2024-03-01x", "", "2023-02-29", "1900-02-30", "1904-02-30",
                             "2024-04-31", "25:00", "10:60", "10:1", "P", "PT", "P1Y", "P1M", "PT1D", "P1H",
                             "PT1M1H", "PT1H1H", "PT1.5", "P-1D", "PTH"})
        EXPECT_FALSE(ExcelSerialFromIsoDate(text, false)) << text;
}

} // namespace
} // namespace qelvano::sheet::testing
