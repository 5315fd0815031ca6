// The two containers on their own: the compound file of .xls (our reader) and the ZIP
// package of .xlsx, each built here in the shapes real files take and then broken in the
// ways that must end in the "damaged" message rather than a hang, a crash or wrong bytes.
#include "SheetTestSupport.h"

#include "platform/UserError.h"
#include "sheet/CompoundFile.h"
#include "sheet/LoadFailure.h"
#include "sheet/WorkbookReader.h"
#include "sheet/ZipPackage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelvano::sheet::testing {
namespace {

// Deterministic filler that differs per stream through the seed. Because 7 is odd, i * 7 repeats
// every 256 bytes, and every sector size here is a multiple of 256. The i / 251 term shifts the
// sequence every 251 bytes so that no two sectors hold the same bytes. A reader that returns the
// wrong sector or mini sector therefore fails the comparison instead of passing by chance.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed * 31 + i / 251) & 0xFF);
    return bytes;
}

// Little-endian read with no bounds check, so the caller must keep at + 4 within the file. The top
// byte is widened to 32 bits before the shift because a byte of 0x80 or more shifted left by 24 as
// an int would overflow.
std::uint32_t U32In(const QByteArray& file, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(file.constData()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Overwrites four bytes in place. The file keeps its size as long as at + 4 does not pass its end.
void PutU32(QByteArray& file, qsizetype at, std::uint32_t value)
{
    file.replace(at, 4, U32(value));
}

// The stream's bytes, or the message it fails with.
QByteArray ReadStream(const QByteArray& file, const QString& name)
{
    // Bytes and failure messages share one return type, so each test can compare either one with a
    // single EXPECT_EQ. A stream that is not there gives "(absent)" rather than an exception.
    try {
        const CompoundFile ole(file);
        const std::unique_ptr<PartStream> stream = ole.stream(name);
        if (!stream)
            return "(absent)";
        return ReadAll(*stream, 1LL << 30);
    } catch (const UserError& e) {
        return e.message().toUtf8();
    }
}

// Kept as UTF-8 bytes so it compares directly with what ReadStream and ReadMember return.
const QByteArray kDamaged = LoadFailureText(LoadFailure::Damaged).toUtf8();

TEST(CompoundFile, StreamsOfEverySizeReadBackInBothSectorSizes)
{
    // Around the mini sector (64), the cutoff between mini stream and sectors (4096) and
    // the sector sizes.
    const int sizes[] = {0, 1, 63, 64, 65, 511, 513, 4095, 4096, 4097, 70000};
    std::vector<std::pair<QString, QByteArray>> streams;
    for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i)
        streams.emplace_back(QStringLiteral("Stream%1").arg(i), Pattern(sizes[i], i));
    // Shift 9 gives 512-byte sectors (header version 3) and shift 12 gives 4096-byte sectors
    // (version 4), as MakeOle2 computes 1 << shift.
    for (const int shift : {9, 12}) {
        SCOPED_TRACE(shift);
        const QByteArray file = MakeOle2(streams, shift);
        for (const auto& [name, bytes] : streams)
            EXPECT_EQ(ReadStream(file, name), bytes) << name.toStdString();
        // "STREAM3" differs from "Stream3" only in letter case, so this finds the stream holding
        // 511 bytes.
        EXPECT_EQ(ReadStream(file, QStringLiteral("STREAM3")), streams[3].second); // names without letter case
        // A name that is only a prefix of the stored names must not match any of them.
        EXPECT_EQ(ReadStream(file, QStringLiteral("Stream")), "(absent)");
    }
}

TEST(CompoundFile, AllocationTableBeyondTheHeaderIsFoundThroughDifatSectors)
{
    // 109 table sectors of 512 bytes map 7 MB; a bigger file lists the rest in DIFAT sectors.
    const QByteArray big = Pattern(9 << 20, 5);
    const QByteArray file = MakeOle2({{QStringLiteral("Workbook"), big}, {QStringLiteral("Small"), Pattern(100, 6)}});
    // Offset 0x48 of the header holds the DIFAT sector count, and 0x44 holds the first DIFAT
    // sector.
    ASSERT_GE(U32In(file, 0x48), 1u); // DIFAT sectors in the header
    EXPECT_EQ(ReadStream(file, QStringLiteral("Workbook")), big);
    EXPECT_EQ(ReadStream(file, QStringLiteral("Small")), Pattern(100, 6));

    QByteArray looping = file; // the DIFAT sector leads back to itself
    const std::uint32_t difat = U32In(file, 0x44);
    // Sector n starts at 512 + n × 512, and the last four bytes of a 512-byte DIFAT sector (offset
    // 508) link to the next DIFAT sector. Here that link points back to the same sector.
    PutU32(looping, 512 + qsizetype(difat) * 512 + 508, difat);
    // Raising the table sector count at 0x2C means the reader cannot stop once it has enough
    // entries. It has to keep following the looping DIFAT chain, and must detect the loop rather
    // than spin.
    PutU32(looping, 0x2C, U32In(file, 0x2C) + 1000); // and the table claims more sectors
    EXPECT_EQ(ReadStream(looping, QStringLiteral("Small")), kDamaged);
}

TEST(CompoundFile, BrokenChainsTablesAndSizesAreDamage)
{
    const QByteArray big = Pattern(5000, 1);
    const QByteArray small = Pattern(300, 2);
    const QByteArray file = MakeOle2({{QStringLiteral("Big"), big}, {QStringLiteral("Small"), small}});
    // The header's first DIFAT slot at 0x4C names the first table sector. The 5000-byte "Big"
    // stream fills sectors 0 to 9 in a single chain.
    const qsizetype fat = 512 + qsizetype(U32In(file, 0x4C)) * 512;
    const std::uint32_t directorySector = U32In(file, 0x30);
    const qsizetype directory = 512 + qsizetype(directorySector) * 512;
    // Directory entries are 128 bytes each: the root at +0, "Big" at +128, "Small" at +256. Within
    // an entry, 0x74 holds the start sector and 0x78 the size.
    const qsizetype miniFat = 512 + qsizetype(U32In(file, 0x3C)) * 512;
    // Each table entry is four bytes, so the entry for sector s lies at fat + 4s.
    const auto fatEntry = [&](std::uint32_t sector) { return fat + 4 * qsizetype(sector); };

    const struct {
        const char* what;
        qsizetype at;
        std::uint32_t value;
        const char* stream;
    } cases[] = {
        {"chain turns back on itself", fatEntry(1), 0, "Big"},
        {"chain ends early", fatEntry(3), 0xFFFFFFFE, "Big"},
        {"chain runs into a free sector", fatEntry(3), 0xFFFFFFFF, "Big"},
        {"chain leaves the file", fatEntry(3), 0x00FFFFF0, "Big"},
        {"stream larger than the file", directory + 128 + 0x78, 0x7FFFFFFF, "Big"},
        {"stream starts past the table", directory + 128 + 0x74, 0x00FFFFF0, "Big"},
        {"mini chain turns back on itself", miniFat + 4, 0, "Small"},
        {"mini chain leaves the mini stream", miniFat + 4, 0x00FFFFF0, "Small"},
        {"mini stream larger than the file", directory + 0x78, 0x7FFFFFF0, "Small"},
        {"directory chain loops", fatEntry(directorySector), directorySector, "Big"},
        {"directory chain leaves the file", fatEntry(directorySector), 0x00FFFFF0, "Big"},
        {"table sector past the file", 0x4C, 0x00FFFFF0, "Big"},
        {"more table sectors than the file holds", 0x2C, 1000, "Big"},
        {"sector size of 1024 bytes", 0x1C, 0x000AFFFE, "Big"},
    };
    // Each case changes one 32-bit field of an otherwise intact file. The "Small" cases work on
    // its mini chain of five 64-byte mini sectors (300 bytes), whose entry 1 sits at miniFat + 4.
    for (const auto& c : cases) {
        QByteArray broken = file;
        // For the 1024-byte case, the four bytes written at 0x1C are FE FF 0A 00. These keep the
        // byte order mark 0xFFFE and set the sector shift at 0x1E to 10, a size neither header
        // version uses.
        PutU32(broken, c.at, c.value);
        EXPECT_EQ(ReadStream(broken, QString::fromUtf8(c.stream)), kDamaged) << c.what;
    }

    // Cut anywhere, the file either still gives the stream whole or is damaged.
    for (qsizetype size = 0; size < file.size(); size += 64) {
        for (const auto& [name, bytes] : {std::pair{QStringLiteral("Big"), big}, {QStringLiteral("Small"), small}}) {
            const QByteArray read = ReadStream(file.left(size), name);
            EXPECT_TRUE(read == bytes || read == kDamaged) << "cut at " << size;
        }
    }
}

// The central directory record of a ZIP member, where libzip takes its size and CRC-32.
qsizetype CentralRecord(const QByteArray& zip, const QByteArray& name)
{
    // "PK\x01\x02" marks a central directory record. Its 16-bit name length sits at +28 and the
    // name itself starts at +46. The CRC-32 is at +16 and the uncompressed size at +24.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto nameLength = static_cast<qsizetype>(U32In(zip, at + 28) & 0xFFFF);
        if (zip.mid(at + 46, nameLength) == name)
            return at;
    }
    // Throwing makes a test that names a member the archive lacks fail loudly, rather than patch
    // bytes at a wrong offset.
    throw std::runtime_error("no member " + name.toStdString());
}

QByteArray ReadMember(const QByteArray& zip, const QString& path)
{
    try {
        const ZipPackage package(zip);
        const std::unique_ptr<PartStream> part = package.part(path);
        if (!part)
            return "(absent)";
        // The part is read a second time after rewind(). A rewind that does not restart from the
        // first byte then shows up as a distinct result instead of passing unnoticed.
        QByteArray first = ReadAll(*part, 1LL << 30);
        part->rewind();
        if (ReadAll(*part, 1LL << 30) != first)
            return "(differs after rewinding)";
        return first;
    } catch (const UserError& e) {
        return e.message().toUtf8();
    }
}

TEST(ZipPackage, MembersAreFoundWithoutLetterCaseAndFoldersAreNotParts)
{
    const QByteArray zip = MakeZip({{QStringLiteral("xl/Worksheets/Sheet1.xml"), "<a/>"},
                                    {QStringLiteral("xl/empty.xml"), QByteArray()},
                                    {QStringLiteral("xl/media/"), QByteArray()}});
    // Upper-case letters and a doubled slash still lead to "xl/Worksheets/Sheet1.xml".
    EXPECT_EQ(ReadMember(zip, QStringLiteral("XL//worksheets/sheet1.XML")), "<a/>");
    EXPECT_EQ(ReadMember(zip, QStringLiteral("/xl/empty.xml")), QByteArray());
    // "xl/media/" is stored as a folder entry of its own, and "xl/worksheets" exists only as part
    // of a member path. Neither is a part.
    EXPECT_EQ(ReadMember(zip, QStringLiteral("xl/media")), "(absent)");
    EXPECT_EQ(ReadMember(zip, QStringLiteral("xl/worksheets")), "(absent)");
    // An end-of-central-directory record alone (4-byte signature and 18 zero bytes) is an empty
    // archive, so the member is simply absent.
    EXPECT_EQ(ReadMember("PK\x05\x06" + QByteArray(18, '\0'), QStringLiteral("a")), "(absent)");
    // A local header signature followed by filler is not a readable archive, so it gives the
    // damaged message.
    EXPECT_EQ(ReadMember("PK\x03\x04" + QByteArray(60, '\x01'), QStringLiteral("a")), kDamaged);
}

TEST(ZipPackage, ChecksumAndSizeOfEveryMemberAreCheckedAtItsEnd)
{
    const QByteArray text = Pattern(100000, 3);
    const QByteArray zip = MakeZip({{QStringLiteral("a.bin"), text}, {QStringLiteral("e.bin"), QByteArray()}});
    ASSERT_EQ(ReadMember(zip, QStringLiteral("a.bin")), text);
    // Every case patches the central directory record of a member whose data is left as it was.
    const qsizetype record = CentralRecord(zip, "a.bin");
    const struct {
        const char* what;
        qsizetype at;
        std::uint32_t value;
    } cases[] = {
        {"CRC-32 of other data", record + 16, U32In(zip, record + 16) ^ 1},
        {"declared shorter than its data", record + 24, 99999},
        {"declared longer than its data", record + 24, 100001},
        {"an empty member declared one byte long", CentralRecord(zip, "e.bin") + 24, 1},
    };
    for (const auto& c : cases) {
        QByteArray broken = zip;
        PutU32(broken, c.at, c.value);
        // The description picks the member: the empty-member case patches "e.bin", and all others
        // patch "a.bin".
        const QString name = QString::fromUtf8(c.what).startsWith(u"an empty") ? QStringLiteral("e.bin")
                                                                                : QStringLiteral("a.bin");
        EXPECT_EQ(ReadMember(broken, name), kDamaged) << c.what;
    }
}

// Returns false for the very first row it is given and ignores restarts. The loader is thus left
// reading a part that no visitor wants any more.
struct StopAtOnce : RowVisitor {
    bool visitRow(int, const RowCells&) override { return false; }
    void restart() override {}
};

// Returns the UserError message, or "(read)" when the load finishes without one.
QString LoadFailureOf(const std::function<void()>& load)
{
    try {
        load();
    } catch (const UserError& e) {
        return e.message();
    }
    return QStringLiteral("(read)");
}

TEST(ZipPackage, APartWhoseChecksumFailsIsDamagedOnEveryReadingPath)
{
    const QByteArray workbook = R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
        <sheets><sheet name="S" r:id="a"/></sheets></workbook>)";
    const QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
        <Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="s.xml"/>
        <Relationship Id="b" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="t.xml"/>
        </Relationships>)";
    // A short sheet is parsed by expat in turn; a long one in slices, read by a second
    // thread, while a visitor that wants no row at all has long stopped listening.
    for (const int rows : {3, 20000}) {
        QByteArray sheet = "<worksheet><sheetData>";
        QByteArray strings = "<sst>";
        for (int r = 1; r <= rows; ++r) {
            sheet += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>" + QByteArray::number(r - 1) +
                     "</v></c></row>";
            strings += "<si><t>" + QByteArray::number(r) + "</t></si>";
        }
        sheet += "</sheetData></worksheet>";
        strings += "</sst>";
        const QByteArray zip = MakeZip({{QStringLiteral("xl/workbook.xml"), workbook},
                                        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                        {QStringLiteral("xl/s.xml"), sheet},
                                        {QStringLiteral("xl/t.xml"), strings}});
        // The intact package must load first, so each failure below can only come from the patched
        // checksum.
        ASSERT_EQ(LoadFailureOf([&] { ReadWorkbook(zip, false, LoadLimits{}); }), QStringLiteral("(read)"));
        for (const char* member : {"xl/s.xml", "xl/t.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
            SCOPED_TRACE(std::string(member) + ", rows " + std::to_string(rows));
            QByteArray broken = zip;
            const qsizetype record = CentralRecord(zip, member);
            // XOR with 0x80 flips a single bit of the stored CRC-32 and leaves the member's data
            // untouched.
            PutU32(broken, record + 16, U32In(zip, record + 16) ^ 0x80);
            EXPECT_EQ(LoadFailureOf([&] { ReadWorkbook(broken, false, LoadLimits{}); }), QString::fromUtf8(kDamaged));
            StopAtOnce visitor;
            // The damaged message must arrive here too, even though the visitor stopped after the
            // first row.
            EXPECT_EQ(LoadFailureOf([&] { VisitFirstWorksheetRows(broken, false, LoadLimits{}, visitor); }),
                      QString::fromUtf8(kDamaged));
        }
    }
}

} // namespace
} // namespace qelvano::sheet::testing
