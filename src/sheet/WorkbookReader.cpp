#include "sheet/WorkbookReader.h"

#include "sheet/BackgroundRows.h"
#include "sheet/BiffRecords.h"
#include "sheet/BiffWorkbook.h"
#include "sheet/LoadFailure.h"
#include "sheet/OoxmlWorkbook.h"

#include <new>

namespace qelvano::sheet {

namespace {

bool StartsWith(const QByteArray& data, QByteArrayView prefix)
{
    return data.size() >= prefix.size() && QByteArrayView(data).first(prefix.size()) == prefix;
}

bool IsOle2(const QByteArray& data)
{
    return StartsWith(data, QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

bool IsZip(const QByteArray& data)
{
    return StartsWith(data, QByteArrayView("PK\x03\x04", 4)) || StartsWith(data, QByteArrayView("PK\x05\x06", 4));
}

// A BIFF stream without a compound file around it: Excel 2 to 4 saved workbooks so.
bool IsBareOldBiff(const QByteArray& data)
{
    if (data.size() < 4)
        return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::uint16_t id = biff::U16(p);
    const std::uint16_t length = biff::U16(p + 2);
    return (id == biff::kBofBiff2 || id == biff::kBofBiff3 || id == biff::kBofBiff4) && length >= 4 &&
           length <= 16;
}

// A BIFF5 or BIFF8 workbook stream without a compound file around it: the globals BOF
// first. Some exporting programs write the stream alone under an .xls name.
bool IsBareWorkbookStream(const QByteArray& data)
{
    if (data.size() < 8)
        return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::uint16_t length = biff::U16(p + 2);
    return biff::U16(p) == biff::kBof && length >= 8 && length <= 32 &&
           biff::U16(p + 6) == biff::kSubstreamGlobals;
}

// Web pages, XML (such as Excel 2003 XML spreadsheets) and CSV saved under an Excel
// name: text without NUL bytes at the start, or markup after a byte order mark.
bool LooksLikeText(const QByteArray& data)
{
    QByteArrayView head = QByteArrayView(data).first(std::min<qsizetype>(data.size(), 4096));
    if (head.startsWith(QByteArrayView("\xFF\xFE")) || head.startsWith(QByteArrayView("\xFE\xFF")))
        return true; // UTF-16 text
    if (head.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        head = head.sliced(3);
    int control = 0;
    for (char c : head) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0)
            return false;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            ++control;
    }
    return control * 20 < head.size();
}

std::unique_ptr<Workbook> ReadByContent(const QByteArray& data, const LoadLimits& limits)
{
    if (data.size() > limits.maxFileBytes)
        Fail(LoadFailure::TooMuchData);
    if (IsOle2(data))
        return biff::ReadXlsFile(data, limits);
    if (IsZip(data))
        return ooxml::ReadXlsxFile(data, limits);
    if (IsBareOldBiff(data))
        Fail(LoadFailure::OldFormat);
    if (IsBareWorkbookStream(data)) {
        if (data.size() > limits.maxSheetBytes)
            Fail(LoadFailure::TooMuchData);
        return biff::ReadWorkbookStream(data, limits);
    }
    if (!data.isEmpty() && LooksLikeText(data))
        Fail(LoadFailure::WebPageOrText);
    Fail(LoadFailure::NotWorkbook);
}

} // namespace

std::unique_ptr<Workbook> ReadWorkbook(const QByteArray& data, bool isBinaryFormat, const LoadLimits& limits)
{
    (void)isBinaryFormat; // both damaged kinds read "damaged or not a workbook" alike
    try {
        return ReadByContent(data, limits);
    } catch (const std::bad_alloc&) {
        Fail(LoadFailure::TooMuchData); // a workbook too big for this computer's memory
    }
}

} // namespace qelvano::sheet

namespace qelvano::sheet {

void VisitFirstWorksheetRows(const QByteArray& data, bool isBinaryFormat, const LoadLimits& limits,
                             RowVisitor& visitor)
{
    try {
        // Only the .xlsx reader streams, beside the visitor; a .xls worksheet is read whole
        // (in a fraction of the time) and visited.
        if (data.size() <= limits.maxFileBytes && IsZip(data))
            return VisitRowsInBackground(
                [&](RowVisitor& rows) { ooxml::VisitFirstXlsxWorksheetRows(data, limits, rows); }, visitor);
        const std::unique_ptr<Workbook> workbook = ReadWorkbook(data, isBinaryFormat, limits);
        VisitRows(workbook->worksheet(0), visitor);
    } catch (const std::bad_alloc&) {
        Fail(LoadFailure::TooMuchData); // a workbook too big for this computer's memory
    }
}

} // namespace qelvano::sheet
