// Files that are not readable workbooks: each gets a clear message, never a crash, a
// hang or a wrong sheet.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "sheet/LoadFailure.h"
#include "sheet/LoadLimits.h"
#include "sheet/WorkbookReader.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace qelvano::sheet::testing {
namespace {

// Loads a workbook and returns the message of the UserError it raises, or "(loaded)" when loading
// succeeds, so each test compares a single string; exceptions of other types still escape.
QString LoadError(const QString& path)
{
    try {
        Workbook::Load(path);
    } catch (const UserError& e) {
        return e.message();
    }
    return QStringLiteral("(loaded)");
}

// One fixture under bad/ and the LoadFailure that its message must carry.
struct BadFile {
    const char* file;
    LoadFailure failure;
};

// Lets GoogleTest print a parameter as its file name in failure output.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.file; }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, FailWithTheirOwnMessageNamingTheFile)
{
    // The expected text is 无法读取文件“path”：reason, with the path in native separators and the reason
    // from LoadFailureText, so the message shows both the file and the kind of failure.
    const QString path = FixturePath(QStringLiteral("bad/") + QString::fromUtf8(GetParam().file));
    const QString message = LoadError(path);
    EXPECT_EQ(message, QStringLiteral("无法读取文件“%1”：%2")
                           .arg(QDir::toNativeSeparators(path), LoadFailureText(GetParam().failure)));
}

// Each fixture maps to exactly one failure kind; for example, both truncated.xls and
// truncated.xlsx must read as Damaged and not as NotWorkbook.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadFiles,
    ::testing::Values(BadFile{"html.xls", LoadFailure::WebPageOrText},
                      BadFile{"text.xls", LoadFailure::WebPageOrText},
                      BadFile{"text.xlsx", LoadFailure::WebPageOrText},
                      BadFile{"random.xls", LoadFailure::NotWorkbook},
                      BadFile{"not-a-workbook.xlsx", LoadFailure::NotWorkbook},
                      BadFile{"encrypted.xls", LoadFailure::Encrypted},
                      BadFile{"encrypted-password.xls", LoadFailure::Encrypted},
                      BadFile{"truncated.xls", LoadFailure::Damaged},
                      BadFile{"truncated.xlsx", LoadFailure::Damaged},
                      BadFile{"crc-mismatch.xlsx", LoadFailure::Damaged},
                      BadFile{"cyclic-chain.xls", LoadFailure::Damaged},
                      BadFile{"chain-out-of-range.xls", LoadFailure::Damaged},
                      BadFile{"declared-huge.xlsx", LoadFailure::TooMuchData},
                      BadFile{"malformed.xlsx", LoadFailure::Damaged},
                      BadFile{"external-entity.xlsx", LoadFailure::Damaged},
                      BadFile{"entity-expansion.xlsx", LoadFailure::Damaged},
                      BadFile{"beyond-last-column.xlsx", LoadFailure::OutOfRange},
                      BadFile{"beyond-last-row.xlsx", LoadFailure::OutOfRange},
                      BadFile{"row-number-overflow.xlsx", LoadFailure::OutOfRange},
                      BadFile{"string-index-out-of-range.xlsx", LoadFailure::Damaged},
                      BadFile{"missing-worksheet-part.xlsx", LoadFailure::Damaged}));

TEST(BadFiles, MissingFolderAndEmptyFilesAreNamedInTheMessage)
{
    QTemporaryDir dir;
    // A missing file, a folder and a zero-byte file each get their own message naming the path.
    const QString missing = dir.filePath(QStringLiteral("不存在.xlsx"));
    EXPECT_EQ(LoadError(missing), QStringLiteral("找不到文件“%1”。").arg(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(LoadError(dir.path()),
              QStringLiteral("“%1”是一个文件夹，不是Excel工作簿文件。").arg(QDir::toNativeSeparators(dir.path())));

    const QString empty = dir.filePath(QStringLiteral("空.xls"));
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(LoadError(empty), QStringLiteral("无法读取文件“%1”：文件是空的，不是有效的Excel工作簿。")
                                    .arg(QDir::toNativeSeparators(empty)));
}

#ifdef Q_OS_WIN
// Excel keeps the workbook it has open locked against writing, not against reading: the user
// imports the list without closing Excel. A program that locks it against reading too gets
// the message naming the file.
TEST(BadFiles, AWorkbookAnotherProgramHoldsOpenIsReadUnlessLockedAgainstReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("销货 清单.xlsx"));
    QFile::copy(FixturePath(QStringLiteral("kinds-openpyxl.xlsx")), path);
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // The cells read while no other handle is open are what the load below must match.
    const auto expected = NonEmptyCells(Workbook::Load(path)->worksheet(0));

    // Holds the file with read and write access while sharing only reading, so a reader that asks
    // for no more than read access still gets in.
    HANDLE asExcel = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(asExcel, INVALID_HANDLE_VALUE);
    EXPECT_EQ(NonEmptyCells(Workbook::Load(path)->worksheet(0)), expected);
    CloseHandle(asExcel);

    // Share mode 0 denies every other open, so the load must fail with the open-error message
    // naming the file.
    HANDLE exclusive = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(LoadError(path).startsWith(QStringLiteral("无法打开文件“%1”：").arg(QDir::toNativeSeparators(path))));
    CloseHandle(exclusive);
}
#else
TEST(BadFiles, UnreadableFileIsNamedInTheMessage)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("锁定.xlsx"));
    QFile::copy(FixturePath(QStringLiteral("kinds-openpyxl.xlsx")), locked);
    // Clearing every permission bit makes the file unreadable for an ordinary user.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // If the file still opens, this account bypasses permissions and the check could never fail,
    // so the test is skipped.
    if (QFile f(locked); f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not keep this user out (running as root)";
    EXPECT_TRUE(LoadError(locked).startsWith(QStringLiteral("无法打开文件“%1”：").arg(QDir::toNativeSeparators(locked))));
}
#endif

TEST(BadFiles, EncryptedOfficeDocumentIsReportedAsEncrypted)
{
    // Office keeps a password-protected .xlsx as a compound file with these streams.
    const QByteArray file = MakeOle2({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                                      {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x7f')}});
    try {
        // The second argument is the binary-name flag, and false, as for a .xlsx name, still leads
        // to Encrypted. Loading from bytes has no path, so the message is the bare failure text.
        Workbook::LoadFromBytes(file, false);
        FAIL() << "loaded";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), LoadFailureText(LoadFailure::Encrypted));
    }
}

TEST(BadFiles, OtherCompoundDocumentsAndXlsbAreNotWorkbooks)
{
    // A compound file without a workbook stream is refused even when offered as binary; a ZIP
    // holding xl/workbook.bin must be reported as the binary XLSB variant.
    const QByteArray word = MakeOle2({{QStringLiteral("WordDocument"), QByteArray(600, '\x01')}});
    EXPECT_THROW(Workbook::LoadFromBytes(word, true), UserError);
    const QByteArray xlsb = MakeZip({{QStringLiteral("xl/workbook.bin"), QByteArray(100, '\x01')}});
    try {
        Workbook::LoadFromBytes(xlsb, false);
        FAIL() << "loaded";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), LoadFailureText(LoadFailure::BinaryXlsb));
    }
}

TEST(BadFiles, ExcelFourAndOlderFilesAreReportedAsTooOld)
{
    // BIFF2-BIFF4 files are a bare record stream starting with their BOF record. (A bare
    // BIFF5 or BIFF8 workbook stream is read.)
    const QByteArray bofs[] = {QByteArray("\x09\x00\x04\x00\x02\x00\x10\x00", 8),
                               QByteArray("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10)};
    // Each header is followed by 64 zero bytes and loaded as binary; every one of them must be
    // refused as an old format.
    for (const QByteArray& bof : bofs) {
        const QByteArray file = bof + QByteArray(64, '\0');
        try {
            Workbook::LoadFromBytes(file, true);
            FAIL() << "loaded";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), LoadFailureText(LoadFailure::OldFormat));
        }
    }
}

// Cut anywhere, a workbook either still reads the same (only padding was lost) or fails
// with a message; it never yields other cells.
TEST(BadFiles, TruncatedAnywhereFailsOrReadsTheSame)
{
    for (const char* name : {"kinds-libreoffice.xls", "kinds-libreoffice.xlsx", "kinds-xlwt.xls"}) {
        const QByteArray file = ReadFixture(QString::fromUtf8(name));
        const bool binary = Workbook::IsBinaryFormatName(QString::fromUtf8(name));
        const auto whole = NonEmptyCells(Workbook::LoadFromBytes(file, binary)->worksheet(0));
        // Tries 63 cut points at cut/64 of the file, so a 6400-byte file is tried at 100, 200 and
        // so on up to 6300 bytes. A UserError is accepted, but any load that succeeds must give
        // exactly the non-empty cells of the whole file.
        for (int cut = 1; cut < 64; ++cut) {
            const qsizetype size = file.size() * cut / 64;
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(size));
            try {
                const auto workbook = Workbook::LoadFromBytes(file.left(size), binary);
                EXPECT_EQ(NonEmptyCells(workbook->worksheet(0)), whole);
            } catch (const UserError&) {
            }
        }
    }
}

TEST(BadFiles, RenamedWorkbooksAreReadAsWhatTheyAre)
{
    QTemporaryDir dir;
    const QString xlsxNamedXls = dir.filePath(QStringLiteral("清单.xls"));
    const QString xlsNamedXlsx = dir.filePath(QStringLiteral("清单.XLSX"));
    QFile::copy(FixturePath(QStringLiteral("kinds-gnumeric.xlsx")), xlsxNamedXls);
    QFile::copy(FixturePath(QStringLiteral("kinds-gnumeric.xls")), xlsNamedXlsx);
    // Content, not extension, picks the reader. The .xlsx named .xls and the .xls named .XLSX must
    // both load and give the cells of the .xls fixture, so the two fixtures must agree.
    const auto expected = NonEmptyCells(Workbook::Load(FixturePath(QStringLiteral("kinds-gnumeric.xls")))->worksheet(0));
    EXPECT_EQ(NonEmptyCells(Workbook::Load(xlsxNamedXls)->worksheet(0)), expected);
    EXPECT_EQ(NonEmptyCells(Workbook::Load(xlsNamedXlsx)->worksheet(0)), expected);
}

TEST(FileNames, XlsAndXlmInAnyCaseAreTheBinaryFormat)
{
    // Only the final suffix counts, in any case, even in a path whose folder name holds dots.
    for (const char* name : {"a.xls", "A.XLS", "b.Xlm", "/x.y/清单.xLs"})
        EXPECT_TRUE(Workbook::IsBinaryFormatName(QString::fromUtf8(name))) << name;
    // Near misses are not binary: .xlsx, .xlsm, no suffix, a bare xls with no dot, and .xls
    // followed by another suffix.
    for (const char* name : {"a.xlsx", "a.xlsm", "a", "xls", "a.xls.txt", "a.csv"})
        EXPECT_FALSE(Workbook::IsBinaryFormatName(QString::fromUtf8(name))) << name;
}

TEST(Limits, OversizedPartsAndTooManyCellsStopTheLoad)
{
    // Small limits make each one easy to trip: 1 MiB (1,048,576 bytes) for a sheet part and for
    // the shared-string part, and 100 cells.
    LoadLimits small;
    small.maxSheetBytes = 1 << 20;
    small.maxSharedStringBytes = 1 << 20;
    small.maxCells = 100;

    // ReadWorkbook takes the limits directly; the lambda returns the failure message or
    // "(loaded)".
    const auto fail = [&](const QByteArray& file) {
        try {
            ReadWorkbook(file, false, small);
        } catch (const UserError& e) {
            return e.message();
        }
        return QStringLiteral("(loaded)");
    };
    // A minimal workbook naming one sheet. Its relationships point rId1 at xl/s.xml and rId2, the
    // shared strings, at xl/t.xml, with targets relative to xl/.
    const QByteArray workbook = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
        xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
        <sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
        <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="s.xml"/>
        <Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="t.xml"/>
        </Relationships>)";
    const auto package = [&](const QByteArray& sheet, const QByteArray& strings) {
        return MakeZip({{QStringLiteral("xl/workbook.xml"), workbook},
                        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                        {QStringLiteral("xl/s.xml"), sheet},
                        {QStringLiteral("xl/t.xml"), strings}});
    };
    const QByteArray fewStrings = "<sst><si><t>a</t></si></sst>";
    // One row of cells, each holding 1 and with no cell references, plus optional padding after
    // sheetData that only inflates the part.
    const auto sheetOf = [](int cells, const QByteArray& padding = {}) -> QByteArray {
        QByteArray xml = "<worksheet><sheetData><row>";
        for (int i = 0; i < cells; ++i)
            xml += "<c><v>1</v></c>";
        return xml + "</row></sheetData>" + padding + "</worksheet>";
    };

    // A ZIP bomb: a few kilobytes that inflate past the limit.
    const QByteArray bomb = package(sheetOf(1, QByteArray(3 << 20, ' ')), fewStrings);
    // The 3 MiB of spaces compress so well that the package stays under 64 KiB, yet the inflated
    // sheet part is past the 1 MiB limit.
    EXPECT_LT(bomb.size(), 64 * 1024);
    EXPECT_EQ(fail(bomb), LoadFailureText(LoadFailure::TooMuchData));
    // The same inflation in the shared-string part trips that part's own limit.
    EXPECT_EQ(fail(package(sheetOf(1), "<sst>" + QByteArray(3 << 20, ' ') + "</sst>")),
              LoadFailureText(LoadFailure::TooMuchData));
    // 101 cells is one past maxCells and fails, while exactly 100 loads, so the limit is
    // inclusive.
    EXPECT_EQ(fail(package(sheetOf(101), fewStrings)), LoadFailureText(LoadFailure::TooMuchData));
    EXPECT_EQ(fail(package(sheetOf(100), fewStrings)), QStringLiteral("(loaded)"));
}

} // namespace
} // namespace qelvano::sheet::testing
