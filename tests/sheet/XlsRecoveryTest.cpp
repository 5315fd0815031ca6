// .xls files that Excel and other readers open although they are not plain BIFF8 as
// written by most programs: encrypted with Excel's built-in password, or with faults
// that can be read through (tests/fixtures/sheet/make_fixtures.py makes them from the
// xlwt workbook).
#include "SheetTestSupport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelvano::sheet::testing {
namespace {

struct SheetCells {
    std::vector<CellValue> first;
    std::vector<CellValue> second;
    int count;
};

SheetCells ReadSheets(const char* file)
{
    const auto workbook = Workbook::Load(FixturePath(QString::fromUtf8(file)));
    return {NonEmptyCells(workbook->worksheet(0)), NonEmptyCells(workbook->worksheet(1)), workbook->worksheetCount()};
}

TEST(EncryptedXls, BuiltInPasswordReadsAsThePlainWorkbook)
{
    // Standard RC4 (MD5) and RC4 through the CryptoAPI (SHA-1) with 128- and 40-bit keys;
    // the long text spans many 1024-byte key blocks.
    const SheetCells plain = ReadSheets("kinds-xlwt.xls");
    for (const char* file : {"encrypted-rc4.xls", "encrypted-cryptoapi.xls", "encrypted-cryptoapi-40bit.xls"}) {
        SCOPED_TRACE(file);
        const SheetCells decrypted = ReadSheets(file);
        EXPECT_EQ(decrypted.count, plain.count);
        EXPECT_EQ(decrypted.first, plain.first);
        EXPECT_EQ(decrypted.second, plain.second);
    }
}

struct Recovered {
    const char* file;
    std::function<void(std::vector<CellValue>&)> adjust; // what the fault adds to the plain sheet
};

void PrintTo(const Recovered& c, std::ostream* os) { *os << c.file; }

class RecoveredXls : public ::testing::TestWithParam<Recovered> {};

TEST_P(RecoveredXls, ReadsLikeThePlainWorkbook)
{
    SheetCells expected = ReadSheets("kinds-xlwt.xls");
    if (GetParam().adjust)
        GetParam().adjust(expected.first);
    const SheetCells read = ReadSheets(GetParam().file);
    EXPECT_EQ(read.count, expected.count);
    EXPECT_EQ(read.first, expected.first);
    EXPECT_EQ(read.second, expected.second);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecoveredXls,
    ::testing::Values(
        // A text cell whose record ends three characters into its stated ten.
        Recovered{"recovered-short-string.xls",
                  [](std::vector<CellValue>& cells) {
                      cells.push_back({20, 0, CellKind::Text, QStringLiteral("短文本"), 0});
                  }},
        // An empty CONTINUE record inside the shared string table's long text.
        Recovered{"recovered-empty-continue.xls", {}},
        // Sheet offsets that point before and into the sheets' BOF records.
        Recovered{"recovered-sheet-offsets.xls", {}},
        // FORMULA records with the id 0x0406 of Excel 3 and 4.
        Recovered{"recovered-old-formula-id.xls", {}}));

} // namespace
} // namespace qelvano::sheet::testing
