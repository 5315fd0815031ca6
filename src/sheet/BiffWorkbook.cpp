#include "sheet/BiffWorkbook.h"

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
    std::uint32_t bofOffset;
    QString name;
};

void CheckGlobalsBof(RecordCursor& cursor)
{
    if (!cursor.next())
        Fail(LoadFailure::Damaged);
    const Record& bof = cursor.record();
    if (bof.id == kBofBiff2 || bof.id == kBofBiff3 || bof.id == kBofBiff4)
        Fail(LoadFailure::OldFormat);
    if (bof.id != kBof || bof.size < 4)
        Fail(LoadFailure::Damaged);
    if (U16(bof.data) != kBiff8Version) {
        if (U16(bof.data) <= kBiff5Version)
            Fail(LoadFailure::OldFormat);
        Fail(LoadFailure::Damaged);
    }
    if (U16(bof.data + 2) != kSubstreamGlobals)
        Fail(LoadFailure::Damaged);
}

} // namespace

std::unique_ptr<Workbook> ReadWorkbookStream(const QByteArray& stream, const LoadLimits& limits)
{
    RecordCursor cursor(stream, 0);
    CheckGlobalsBof(cursor);

    std::vector<SheetEntry> sheets;
    auto sharedStrings = std::make_shared<std::vector<QString>>();
    bool ended = false;
    while (!ended && cursor.next()) {
        const Record& r = cursor.record();
        switch (r.id) {
        case kFilePass:
            Fail(LoadFailure::Encrypted);
        case kBoundSheet: {
            // stream offset of the sheet's BOF, visibility, kind, name
            if (r.size < 8)
                Fail(LoadFailure::Damaged);
            const std::uint32_t offset = U32(r.data);
            const std::uint8_t kind = r.data[5];
            ContinuedRecord record = ContinuedRecord::Gather(cursor);
            record.skip(6);
            QString name = record.shortUnicodeString();
            if (kind == kSheetKindWorksheet)
                sheets.push_back({offset, std::move(name)});
            break;
        }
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

    auto workbook = std::make_unique<LoadedWorkbook>();
    for (SheetEntry& sheet : sheets) {
        if (sheet.bofOffset >= static_cast<std::uint64_t>(stream.size()))
            Fail(LoadFailure::Damaged);
        workbook->addWorksheet([stream, sheet, sharedStrings, limits] {
            return ReadWorksheet(stream, sheet.bofOffset, sheet.name, *sharedStrings, limits);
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
