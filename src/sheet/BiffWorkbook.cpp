#include "sheet/BiffWorkbook.h"

#include "sheet/BiffDecryption.h"
#include "sheet/BiffRecords.h"
#include "sheet/BiffSharedStrings.h"
#include "sheet/BiffWorksheet.h"
#include "sheet/CompoundFile.h"
#include "sheet/LoadFailure.h"
#include "sheet/LoadedWorkbook.h"

namespace qelvano::sheet::biff {

namespace {

// BOUNDSHEET kinds of sheet: only worksheets are offered; chart sheets, Excel 4 macro
// sheets and VBA modules are left out.
constexpr std::uint8_t kSheetKindWorksheet = 0x00;

struct SheetEntry {
    std::size_t bofOffset;
    QString name;
    std::size_t position; // among all BOUNDSHEET records
};

// A sheet offset that does not lead to a BOF record (written by a faulty program, or
// the stream was edited) is replaced by the substream in the same place of the stream's
// order, as the sheets follow the globals in the order of their BOUNDSHEET records.
void FindMisplacedSheets(QByteArrayView stream, std::size_t globalsEnd, std::vector<SheetEntry>& sheets)
{
    std::vector<std::size_t> substreams;
    bool scanned = false;
    for (SheetEntry& sheet : sheets) {
        if (IsBofAt(stream, sheet.bofOffset))
            continue;
        if (!scanned) {
            substreams = SubstreamOffsets(stream, globalsEnd);
            scanned = true;
        }
        if (sheet.position >= substreams.size())
            Fail(LoadFailure::Damaged);
        sheet.bofOffset = substreams[sheet.position];
    }
}

// Whether the stream is of Excel 5 or 95 (BIFF5) rather than 97 and later (BIFF8).
bool ReadGlobalsBof(RecordCursor& cursor)
{
    if (!cursor.next())
        Fail(LoadFailure::Damaged);
    const Record& bof = cursor.record();
    if (bof.id == kBofBiff2 || bof.id == kBofBiff3 || bof.id == kBofBiff4)
        Fail(LoadFailure::OldFormat);
    if (bof.id != kBof || bof.size < 4)
        Fail(LoadFailure::Damaged);
    const std::uint16_t version = U16(bof.data);
    if (version < kBiff5Version)
        Fail(LoadFailure::OldFormat);
    if (version != kBiff5Version && version != kBiff8Version)
        Fail(LoadFailure::Damaged);
    if (U16(bof.data + 2) != kSubstreamGlobals)
        Fail(LoadFailure::Damaged);
    return version == kBiff5Version;
}

} // namespace

std::unique_ptr<Workbook> ReadWorkbookStream(const QByteArray& encryptedOrPlain, const LoadLimits& limits)
{
    QByteArray stream = encryptedOrPlain;
    RecordCursor cursor(stream, 0);
    const bool biff5 = ReadGlobalsBof(cursor);

    std::vector<SheetEntry> sheets;
    std::vector<QByteArray> byteNames; // BIFF5 sheet names, read once the code page is known
    std::uint16_t codePage = 1252;
    std::size_t boundSheets = 0;
    auto sharedStrings = std::make_shared<std::vector<QString>>();
    bool ended = false, decrypted = false;
    while (!ended && cursor.next()) {
        const Record& r = cursor.record();
        switch (r.id) {
        case kFilePass: {
            // BIFF5 knows only XOR obfuscation, which needs the user's password.
            // Everything after it is encrypted, so it can come only once.
            if (biff5)
                Fail(LoadFailure::Encrypted);
            if (decrypted)
                Fail(LoadFailure::Damaged);
            decrypted = true;
            const std::size_t next = cursor.position();
            stream = DecryptWithBuiltInPassword(stream, r);
            cursor = RecordCursor(stream, next);
            break;
        }
        case kBoundSheet: {
            // stream offset of the sheet's BOF, visibility, kind, name
            if (r.size < 8)
                Fail(LoadFailure::Damaged);
            const std::uint32_t offset = U32(r.data);
            const std::uint8_t kind = r.data[5];
            ContinuedRecord record = ContinuedRecord::Gather(cursor);
            record.skip(6);
            if (kind == kSheetKindWorksheet) {
                if (biff5) {
                    const std::size_t length = record.u8();
                    byteNames.push_back(record.byteString(length));
                    sheets.push_back({offset, QString(), boundSheets});
                } else {
                    sheets.push_back({offset, record.shortUnicodeString(), boundSheets});
                }
            }
            ++boundSheets;
            break;
        }
        case kCodePage:
            if (r.size >= 2)
                codePage = U16(r.data);
            break;
        case kSst: {
            ContinuedRecord record = ContinuedRecord::Gather(cursor);
            *sharedStrings = ReadSharedStrings(record);
            break;
        }
        case kEof:
            ended = true;
            break;
        default:
            break;
        }
    }
    if (!ended)
        Fail(LoadFailure::Damaged);
    FindMisplacedSheets(stream, cursor.position(), sheets);
    std::optional<CodePage> byteStrings;
    if (biff5) {
        byteStrings = CodePage::FromRecord(codePage);
        for (std::size_t i = 0; i < sheets.size(); ++i)
            sheets[i].name = byteStrings->decode(byteNames[i]);
    }

    auto workbook = std::make_unique<LoadedWorkbook>();
    for (SheetEntry& sheet : sheets) {
        workbook->addWorksheet([stream, sheet, sharedStrings, limits, byteStrings] {
            return ReadWorksheet(stream, sheet.bofOffset, sheet.name, *sharedStrings, limits, byteStrings);
        });
    }
    workbook->readFirstWorksheet();
    return workbook;
}

std::unique_ptr<Workbook> ReadXlsFile(const QByteArray& file, const LoadLimits& limits)
{
    const CompoundFile ole(file);
    // Office keeps an encrypted .xlsx in a compound file with these two streams.
    if (ole.hasStream(u"EncryptionInfo") || ole.hasStream(u"EncryptedPackage"))
        Fail(LoadFailure::Encrypted);
    std::unique_ptr<PartStream> stream = ole.stream(u"Workbook");
    if (!stream)
        stream = ole.stream(u"Book"); // Excel 5 and 95 named their stream so, and some
                                      // other writers of BIFF8; the globals BOF tells them apart
    if (!stream)
        Fail(LoadFailure::NotWorkbook); // some other compound document (Word, ...)
    return ReadWorkbookStream(ReadAll(*stream, limits.maxSheetBytes), limits);
}

} // namespace qelvano::sheet::biff
