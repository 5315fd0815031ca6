// BIFF8 decoding on record streams built by hand: what writers seldom produce but the
// format allows, and the corruptions that have overflowed other readers' buffers.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "sheet/BiffWorkbook.h"
#include "sheet/LoadFailure.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qelvano::sheet::testing {
namespace {

using K = CellKind;

constexpr std::uint16_t kSst = 0x00FC, kContinue = 0x003C, kLabelSst = 0x00FD, kRk = 0x027E, kMulRk = 0x00BD,
                        kNumber = 0x0203, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207,
                        kLabel = 0x0204, kBlank = 0x0201, kMulBlank = 0x00BE, kBof = 0x0809, kEof = 0x000A,
                        kFilePass = 0x002F, kShrFmla = 0x04BC;

QByteArray Utf16(const QString& s)
{
    QByteArray out;
    for (QChar c : s)
        out += U16(c.unicode());
    return out;
}

QByteArray Byte(int b) { return QByteArray(1, static_cast<char>(b)); }

QByteArray Cell(int row, int column) { return U16(row) + U16(column) + U16(15); }

// A string of a cell record: 16-bit count, flags, characters.
QByteArray UnicodeString(const QString& s) { return U16(s.size()) + Byte(1) + Utf16(s); }

std::unique_ptr<Workbook> Read(const QByteArray& stream)
{
    return biff::ReadWorkbookStream(stream, LoadLimits{});
}

QString FailureOf(const QByteArray& stream)
{
    try {
        Read(stream)->worksheet(0);
    } catch (const UserError& e) {
        return e.message();
    }
    return QStringLiteral("(loaded)");
}

QByteArray LabelSstRow(int count)
{
    QByteArray cells;
    for (int i = 0; i < count; ++i)
        cells += Record(kLabelSst, Cell(0, i) + U32(i));
    return cells;
}

TEST(BiffSharedStrings, StringsSplitOverContinueRecordsAreJoined)
{
    // SST: "ab"; "一二三四abcdef" whose characters continue, behind a new flags byte, as
    // one-byte characters; "税率表" with two formatting runs split over the boundary
    // (no flags byte there); "東京" with phonetic data; "xyz" starting right at a
    // boundary (no flags byte either); ""; "abc中文" switching to two-byte characters.
    const QByteArray sst = U32(7) + U32(7) +
                           U16(2) + Byte(0) + "ab" +
                           U16(10) + Byte(1) + Utf16(QStringLiteral("一二三四"));
    const QByteArray continue1 = Byte(0) + "abcdef" +
                                 U16(3) + Byte(0x09) + U16(2) + Utf16(QStringLiteral("税率表")) + U32(0x00010000);
    const QByteArray continue2 = U32(0x00050001) +
                                 U16(2) + Byte(0x05) + U32(6) + Utf16(QStringLiteral("東京")) + QByteArray(6, '\x7f');
    const QByteArray continue3 = U16(3) + Byte(0) + "xyz" + U16(0) + Byte(0) + U16(5) + Byte(0) + "abc";
    const QByteArray continue4 = Byte(1) + Utf16(QStringLiteral("中文"));
    const QByteArray globals = Record(kSst, sst) + Record(kContinue, continue1) + Record(kContinue, continue2) +
                               Record(kContinue, continue3) + Record(kContinue, continue4);

    const auto workbook = Read(WorkbookStream(globals, {{QStringLiteral("表"), LabelSstRow(7)}}));
    const QStringList expected{QStringLiteral("ab"),   QStringLiteral("一二三四abcdef"), QStringLiteral("税率表"),
                               QStringLiteral("東京"), QStringLiteral("xyz"),            QString(),
                               QStringLiteral("abc中文")};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(workbook->worksheet(0).cell(i, 0).kind, K::Text) << i;
        EXPECT_EQ(workbook->worksheet(0).cell(i, 0).text, expected[i]) << i;
    }
}

TEST(BiffCells, EveryCellRecordGivesItsKindAndValue)
{
    const QByteArray sheet =
        // RK: integer, integer / 100, top bits of a double, the same / 100, negative integer
        Record(kRk, Cell(0, 0) + U32((42u << 2) | 2)) + Record(kRk, Cell(0, 1) + U32((1234u << 2) | 3)) +
        Record(kRk, Cell(0, 2) + U32(0x3FF80000u)) + Record(kRk, Cell(0, 3) + U32(0x3FF80000u | 1)) +
        Record(kRk, Cell(0, 4) + U32(static_cast<std::uint32_t>(-5) << 2 | 2)) +
        Record(kMulRk, U16(1) + U16(2) + U16(15) + U32((7u << 2) | 2) + U16(15) + U32((8u << 2) | 2) + U16(15) +
                           U32((9u << 2) | 2) + U16(4)) +
        Record(kNumber, Cell(2, 0) + F64(3.25)) + Record(kBoolErr, Cell(2, 1) + Byte(1) + Byte(0)) +
        Record(kBoolErr, Cell(2, 2) + Byte(0x07) + Byte(1)) +
        // FORMULA results: number; text in the STRING record after a shared formula;
        // boolean; error; empty text; text whose STRING record never comes
        Record(kFormula, Cell(3, 0) + F64(7.5) + QByteArray(8, '\0')) +
        Record(kFormula, Cell(3, 1) + Byte(0) + QByteArray(5, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kShrFmla, QByteArray(10, '\0')) + Record(kString, UnicodeString(QStringLiteral("结果"))) +
        Record(kFormula, Cell(3, 2) + Byte(1) + Byte(0) + Byte(1) + QByteArray(3, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kFormula, Cell(3, 3) + Byte(2) + Byte(0) + Byte(0x2A) + QByteArray(3, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kFormula, Cell(3, 4) + Byte(3) + QByteArray(5, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kFormula, Cell(3, 5) + Byte(0) + QByteArray(5, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kLabel, Cell(4, 0) + UnicodeString(QStringLiteral("标签"))) +
        Record(kMulBlank, U16(5) + U16(1) + U16(15) + U16(15) + U16(15) + U16(3)) +
        // a chart embedded in the sheet has a substream of its own: its records are not cells
        Record(kBof, U16(0x0600) + U16(0x0020) + QByteArray(12, '\0')) + Record(kNumber, Cell(20, 20) + F64(1)) +
        Record(kEof, {}) +
        Record(kBlank, Cell(9, 9));

    const auto workbook = Read(WorkbookStream({}, {{QStringLiteral("表"), sheet}}));
    const Worksheet& ws = workbook->worksheet(0);
    const std::vector<CellValue> expected{
        {0, 0, K::Number, {}, 42},
        {0, 1, K::Number, {}, 12.34},
        {0, 2, K::Number, {}, 1.5},
        {0, 3, K::Number, {}, 0.015},
        {0, 4, K::Number, {}, -5},
        {1, 2, K::Number, {}, 7},
        {1, 3, K::Number, {}, 8},
        {1, 4, K::Number, {}, 9},
        {2, 0, K::Number, {}, 3.25},
        {2, 1, K::Boolean, QStringLiteral("TRUE"), 1},
        {2, 2, K::Error, QStringLiteral("#DIV/0!"), 0},
        {3, 0, K::FormulaNumber, {}, 7.5},
        {3, 1, K::FormulaText, QStringLiteral("结果"), 0},
        {3, 2, K::FormulaBoolean, QStringLiteral("TRUE"), 1},
        {3, 3, K::FormulaError, QStringLiteral("#N/A"), 0},
        {3, 4, K::FormulaText, {}, 0},
        {3, 5, K::FormulaText, {}, 0},
        {4, 0, K::Text, QStringLiteral("标签"), 0},
    };
    EXPECT_EQ(NonEmptyCells(ws), expected);
    const UsedRange range = ws.usedRange();
    EXPECT_EQ(range.firstRow, 0);
    EXPECT_EQ(range.lastRow, 9); // the formatted BLANK at J10; the chart's cell is not counted
    EXPECT_EQ(range.lastColumn, 9);
}

TEST(BiffWorkbook, OnlyWorksheetsAreOfferedInWorkbookOrder)
{
    // BOUNDSHEET of a chart sheet (kind 2) between two worksheets.
    QByteArray stream = WorkbookStream({}, {{QStringLiteral("一"), Record(kNumber, Cell(0, 0) + F64(1))},
                                            {QStringLiteral("图"), {}},
                                            {QStringLiteral("二"), Record(kNumber, Cell(0, 0) + F64(2))}});
    const qsizetype second = stream.indexOf(Utf16(QStringLiteral("图")));
    stream[second - 3] = 2; // the kind byte, before the name's length and flags
    const auto workbook = Read(stream);
    ASSERT_EQ(workbook->worksheetCount(), 2);
    EXPECT_EQ(workbook->worksheet(0).name(), QStringLiteral("一"));
    EXPECT_EQ(workbook->worksheet(1).cell(0, 0).number, 2);
}

TEST(BiffWorkbook, ReadsFromACompoundFileWithSmallStreams)
{
    // Streams under 4096 bytes live in the compound file's mini stream.
    const QByteArray stream = WorkbookStream({}, {{QStringLiteral("表"), Record(kNumber, Cell(1, 1) + F64(6.5))}});
    const auto workbook = Workbook::LoadFromBytes(MakeOle2({{QStringLiteral("Workbook"), stream}}), true);
    EXPECT_EQ(workbook->worksheet(0).cell(1, 1).number, 6.5);
}

TEST(BiffWorkbook, DamagedStreamsFailWithAMessage)
{
    const QString damaged = LoadFailureText(LoadFailure::Damaged);
    const QByteArray good = WorkbookStream({}, {{QStringLiteral("表"), Record(kNumber, Cell(0, 0) + F64(1))}});
    const QByteArray oneString = Record(kSst, U32(1) + U32(1) + U16(1) + Byte(0) + "a");
    const struct {
        const char* what;
        QByteArray stream;
        QString message;
    } cases[] = {
        {"sheet without EOF", good.chopped(4), damaged},
        {"record cut short", good.chopped(2), damaged},
        {"globals without EOF", Record(kBof, U16(0x0600) + U16(5) + QByteArray(12, '\0')), damaged},
        {"not a BOF first", Record(kNumber, Cell(0, 0) + F64(1)) + good, damaged},
        {"Excel 4 version in a BIFF5 BOF", Record(kBof, U16(0x0400) + U16(5) + QByteArray(12, '\0')) + good.mid(20),
         LoadFailureText(LoadFailure::OldFormat)},
        {"FILEPASS", WorkbookStream(Record(kFilePass, QByteArray(54, '\x11')), {{QStringLiteral("表"), {}}}),
         LoadFailureText(LoadFailure::Encrypted)},
        {"FILEPASS of XOR obfuscation", WorkbookStream(Record(kFilePass, U16(0) + U16(0x1234) + U16(0x5678)),
                                                       {{QStringLiteral("表"), {}}}),
         LoadFailureText(LoadFailure::Encrypted)},
        {"FILEPASS of RC4 without its header", WorkbookStream(Record(kFilePass, U16(1) + U16(1) + U16(1)),
                                                               {{QStringLiteral("表"), {}}}),
         LoadFailureText(LoadFailure::Encrypted)},
        {"LABELSST past the SST", WorkbookStream(oneString, {{QStringLiteral("表"), LabelSstRow(2)}}), damaged},
        {"SST string longer than its record",
         WorkbookStream(Record(kSst, U32(1) + U32(1) + U16(100) + Byte(0) + "abc"), {{QStringLiteral("表"), {}}}),
         damaged},
        {"SST phonetic data past the end",
         WorkbookStream(Record(kSst, U32(1) + U32(1) + U16(1) + Byte(4) + U32(0xFFFFFFFF) + "a"),
                        {{QStringLiteral("表"), {}}}),
         damaged},
        {"MULRK whose last column does not match",
         WorkbookStream({}, {{QStringLiteral("表"), Record(kMulRk, U16(0) + U16(0) + U16(15) + U32(2) + U16(7))}}),
         damaged},
        {"MULRK beyond column 16384",
         WorkbookStream({}, {{QStringLiteral("表"),
                              Record(kMulRk, U16(0) + U16(0xFFFF) + U16(15) + U32(2) + U16(15) + U32(2) + U16(0))}}),
         damaged},
        {"cell record too short", WorkbookStream({}, {{QStringLiteral("表"), Record(kNumber, Cell(0, 0))}}), damaged},
        {"column past the grid",
         WorkbookStream({}, {{QStringLiteral("表"), Record(kNumber, Cell(0, 20000) + F64(1))}}),
         LoadFailureText(LoadFailure::OutOfRange)},
        {"no worksheet", WorkbookStream({}, {}), LoadFailureText(LoadFailure::NoWorksheet)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(c.stream), c.message) << c.what;
}

TEST(BiffWorkbook, SheetOffsetsThatMissTheirBofFindTheSheetByItsPlaceInTheStream)
{
    QByteArray stream = WorkbookStream({}, {{QStringLiteral("一"), Record(kNumber, Cell(0, 0) + F64(1))},
                                            {QStringLiteral("二"), Record(kNumber, Cell(0, 0) + F64(2))}});
    const qsizetype first = stream.indexOf(QByteArray("\x85\x00", 2));
    const qsizetype second = stream.indexOf(QByteArray("\x85\x00", 2), first + 1);
    stream[first + 7] = '\x7f'; // past the end of the stream
    stream[second + 4] = static_cast<char>(stream[second + 4] + 1); // one byte into the BOF
    const auto workbook = Read(stream);
    EXPECT_EQ(workbook->worksheet(0).cell(0, 0).number, 1);
    EXPECT_EQ(workbook->worksheet(1).cell(0, 0).number, 2);

    // No substream left for the sheet: the file is damaged.
    QByteArray missing = WorkbookStream({}, {{QStringLiteral("一"), {}}});
    missing[missing.indexOf(QByteArray("\x85\x00", 2)) + 4] = 1;
    missing.chop(20 + 4); // the sheet's BOF and EOF
    EXPECT_EQ(FailureOf(missing), LoadFailureText(LoadFailure::Damaged));
}

// An Excel 5 or 95 stream: BOUNDSHEET names and cell texts are byte strings in the code
// page of the CODEPAGE record (1252 when there is none), with no shared string table.
QByteArray Biff5Stream(const QByteArray& codePageRecord, const QByteArray& name, const QByteArray& sheet)
{
    const QByteArray bof = U16(0x0500) + U16(5) + U16(0) + U16(0);
    const QByteArray globals = Record(kBof, bof) + codePageRecord;
    const qsizetype boundSheetSize = 4 + 6 + 1 + name.size();
    const qsizetype sheetOffset = globals.size() + boundSheetSize + 4;
    return globals + Record(0x0085, U32(static_cast<std::uint32_t>(sheetOffset)) + U16(0) + Byte(name.size()) + name) +
           Record(kEof, {}) + Record(kBof, U16(0x0500) + U16(0x10) + U16(0) + U16(0)) + sheet + Record(kEof, {});
}

TEST(BiffExcel95, ByteStringsAreReadInTheirCodePage)
{
    const QByteArray sheet =
        // DIMENSIONS with 16-bit rows, LABEL, RSTRING with a formatting run, a formula's
        // STRING, a LABEL cut short, NUMBER
        Record(0x0200, U16(0) + U16(4) + U16(0) + U16(2) + U16(0)) + Record(kLabel, Cell(0, 0) + U16(4) + "caf\xe9") +
        Record(0x00D6, Cell(0, 1) + U16(2) + "\x80x" + Byte(1) + U16(0) + U16(0)) +
        Record(kFormula, Cell(1, 0) + Byte(0) + QByteArray(5, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kString, U16(3) + "abc") + Record(kLabel, Cell(2, 0) + U16(9) + "ab") +
        Record(kNumber, Cell(3, 1) + F64(2.5));
    const std::vector<CellValue> expected{
        {0, 0, K::Text, QStringLiteral("café"), 0},
        {0, 1, K::Text, QStringLiteral("€x"), 0},
        {1, 0, K::FormulaText, QStringLiteral("abc"), 0},
        {2, 0, K::Text, QStringLiteral("ab"), 0},
        {3, 1, K::Number, {}, 2.5},
    };
    const auto latin = Read(Biff5Stream({}, "S\xe9", sheet));
    EXPECT_EQ(latin->worksheet(0).name(), QStringLiteral("Sé"));
    EXPECT_EQ(NonEmptyCells(latin->worksheet(0)), expected);

    // 936 is GBK: "销货" as the sheet name
    const auto gbk = Read(Biff5Stream(Record(0x0042, U16(936)), "\xcf\xfa\xbb\xf5", {}));
    EXPECT_EQ(gbk->worksheet(0).name(), QStringLiteral("销货"));

    EXPECT_EQ(FailureOf(Biff5Stream(Record(0x0042, U16(0x7FFF)), "S", sheet)),
              LoadFailureText(LoadFailure::UnknownCodePage));
    // XOR obfuscation needs the user's password
    EXPECT_EQ(FailureOf(Biff5Stream(Record(kFilePass, U16(0x1234) + U16(0x5678)), "S", sheet)),
              LoadFailureText(LoadFailure::Encrypted));
}

TEST(BiffCells, TextsCutShortAtTheEndOfTheirRecordAreTakenAsFarAsTheyGo)
{
    const QByteArray sheet =
        // LABEL of 5 characters holding 2, one of them split over an empty CONTINUE
        Record(kLabel, Cell(0, 0) + U16(5) + Byte(0) + "a") + Record(kContinue, {}) +
        Record(kContinue, Byte(0) + "b") +
        // LABEL that ends after its count
        Record(kLabel, Cell(1, 0) + U16(3)) +
        // a formula's STRING record of 4 characters holding 1 two-byte character
        Record(kFormula, Cell(2, 0) + Byte(0) + QByteArray(5, '\0') + U16(0xFFFF) + QByteArray(8, '\0')) +
        Record(kString, U16(4) + Byte(1) + Utf16(QStringLiteral("税")));
    const auto workbook = Read(WorkbookStream({}, {{QStringLiteral("表"), sheet}}));
    const std::vector<CellValue> expected{
        {0, 0, K::Text, QStringLiteral("ab"), 0},
        {1, 0, K::Text, QString(), 0},
        {2, 0, K::FormulaText, QStringLiteral("税"), 0},
    };
    EXPECT_EQ(NonEmptyCells(workbook->worksheet(0)), expected);
}

} // namespace
} // namespace qelvano::sheet::testing
