/*
 * Decodes one worksheet substream of a BIFF5 or BIFF8 workbook stream into SheetCells.
 * ReadWorksheet builds a WorksheetReader, whose read() walks the records from the sheet's BOF to
 * its matching EOF and hands cell records to readCell. A formula with a text result waits in
 * pendingFormula_ for the STRING record after it; the next cell record or the sheet's EOF commits
 * it first. Texts go through the code page when one is given (BIFF5) and are read as BIFF8 strings
 * otherwise, while LABELSST only indexes the shared strings read from the globals.
 */
#include "sheet/BiffWorksheet.h"

#include "sheet/BiffStrings.h"
#include "sheet/CellValues.h"
#include "sheet/LoadFailure.h"

#include <algorithm>
#include <optional>

namespace qelvano::sheet::biff {

namespace {

// The error values of BOOLERR and of formula results, by their code.
QString ErrorText(std::uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    // Any code not listed is shown as #N/A too.
    default: return QStringLiteral("#N/A");
    }
}

// FORMULA: row, column, XF index, then 8 bytes of cached result. When the top two of
// those bytes are 0xFFFF the result is not a number and its first byte tells the kind.
constexpr std::size_t kFormulaResult = 6;
// Read from the first result byte, and only when the top two result bytes are 0xFFFF.
enum FormulaResultKind : std::uint8_t { kResultString = 0, kResultBoolean = 1, kResultError = 2, kResultEmpty = 3 };

class WorksheetReader {
public:
    WorksheetReader(QByteArrayView stream, std::size_t bofOffset, const QString& name,
                    const std::vector<QString>& sharedStrings, const LoadLimits& limits,
                    const std::optional<CodePage>& byteStrings)
        : cursor_(stream, bofOffset), streamSize_(stream.size()), sharedStrings_(sharedStrings), limits_(limits),
          byteStrings_(byteStrings), cells_(std::make_unique<SheetCells>(name, limits.maxCells))
    {
    }

    std::unique_ptr<SheetCells> read()
    {
        // The first record must be this sheet's own BOF, so an offset that leads elsewhere fails
        // here.
        if (!cursor_.next() || cursor_.record().id != kBof)
            Fail(LoadFailure::Damaged);
        // Every BOF inside the sheet opens an embedded substream whose records are skipped; only
        // an EOF seen at nesting 0 ends the sheet.
        int nesting = 0; // charts embedded in the sheet bring substreams of their own
        while (cursor_.next()) {
            const Record& r = cursor_.record();
            if (r.id == kBof) {
                ++nesting;
            } else if (r.id == kEof) {
                if (nesting == 0) {
                    // A formula whose STRING record never came is kept with empty text.
                    commitPendingFormula();
                    return std::move(cells_);
                }
                --nesting;
            } else if (nesting == 0) {
                readRecord(r);
            }
        }
        Fail(LoadFailure::Damaged); // the stream ends inside the sheet: a truncated file
    }

private:
    static void need(const Record& r, std::size_t bytes)
    {
        if (r.size < bytes)
            Fail(LoadFailure::Damaged);
    }
    static int row(const Record& r) { return U16(r.data); }
    static int column(const Record& r) { return U16(r.data + 2); }

    void set(int row, int column, Cell cell) { cells_->setCell(row, column, std::move(cell)); }

    // The text of LABEL, RSTRING and STRING: 16-bit count, then UTF-16 or Latin-1 (BIFF8)
    // or bytes of the code page (BIFF5).
    QString cellText(ContinuedRecord& record)
    {
        // byteStrings_ is set only for BIFF5 streams.
        if (!byteStrings_)
            return record.unicodeString(StringEnd::AsFarAsItGoes);
        // In BIFF5 the count is in bytes of the code page, with no flags byte.
        const std::size_t count = record.u16();
        return byteStrings_->decode(record.byteString(count, StringEnd::AsFarAsItGoes));
    }

    void readRecord(const Record& r)
    {
        switch (r.id) {
        case kDimensions:
            reserveFromDimensions(r);
            return;
        case kString:
            // A STRING record with no formula waiting for it is ignored.
            if (pendingFormula_) {
                // Gather moves the cursor past any CONTINUE records, so a text split over them is
                // read whole.
                ContinuedRecord record = ContinuedRecord::Gather(cursor_);
                pendingFormula_->text = cellText(record);
                commitPendingFormula();
            }
            return;
        case kNumber:
        case kRk:
        case kMulRk:
        case kLabelSst:
        case kLabel:
        case kRString:
        case kBlank:
        case kMulBlank:
        case kBoolErr:
        case kFormula:
        case kFormulaOld:
            // A new cell record ends the wait for a STRING record, so a STRING that comes later
            // cannot be given to an earlier formula.
            commitPendingFormula();
            readCell(r);
            return;
        default:
            return;
        }
    }

    void readCell(const Record& r)
    {
        // Row, column and XF index take the first 6 bytes of every cell record.
        need(r, 6);
        switch (r.id) {
        case kNumber:
            need(r, 14);
            set(row(r), column(r), NumberCell(F64(r.data + 6), false));
            return;
        case kRk:
            need(r, 10);
            set(row(r), column(r), NumberCell(RkValue(U32(r.data + 6)), false));
            return;
        case kMulRk: {
            // row, first column, (XF index, RK value) per cell, last column
            if ((r.size - 6) % 6 != 0)
                Fail(LoadFailure::Damaged);
            // For example, size 18 gives (18 - 6) / 6 = 2 cells; with a first column of 3, the
            // trailing last column must be 4.
            const std::size_t count = (r.size - 6) / 6;
            const int first = column(r);
            if (U16(r.data + r.size - 2) != first + count - 1)
                Fail(LoadFailure::Damaged);
            for (std::size_t i = 0; i < count; ++i)
                set(row(r), first + static_cast<int>(i), NumberCell(RkValue(U32(r.data + 4 + 6 * i + 2)), false));
            return;
        }
        case kLabelSst: {
            need(r, 10);
            const std::uint32_t index = U32(r.data + 6);
            // An index past the shared string table fails instead of reading outside it.
            if (index >= sharedStrings_.size())
                Fail(LoadFailure::Damaged);
            set(row(r), column(r), TextCell(sharedStrings_[index], false));
            return;
        }
        case kLabel:
        case kRString: {
            // Row and column are taken before Gather moves the cursor on.
            const int rw = row(r), col = column(r);
            ContinuedRecord record = ContinuedRecord::Gather(cursor_);
            // Skips row, column and XF index, so the string's count comes next.
            record.skip(6);
            set(rw, col, TextCell(cellText(record), false));
            return;
        }
        case kBlank:
            // BLANK has no value; it only widens the used range.
            cells_->markFormatted(row(r), column(r));
            return;
        case kMulBlank: {
            // row, first column, XF index per cell, last column: only the ends matter
            if (r.size % 2 != 0)
                Fail(LoadFailure::Damaged);
            // For example, size 16 gives (16 - 6) / 2 = 5 columns; with a first column of 2 the
            // last must be 6, and marking 2 and 6 widens the range as much as all five would.
            const std::size_t count = (r.size - 6) / 2;
            const int first = column(r);
            if (count == 0 || U16(r.data + r.size - 2) != first + count - 1)
                Fail(LoadFailure::Damaged);
            cells_->markFormatted(row(r), first);
            cells_->markFormatted(row(r), first + static_cast<int>(count) - 1);
            return;
        }
        case kBoolErr:
            need(r, 8);
            // Byte 7 picks an error over a boolean, and byte 6 holds the error code or the
            // boolean.
            if (r.data[7])
                set(row(r), column(r), ErrorCell(ErrorText(r.data[6]), false));
            else
                set(row(r), column(r), BooleanCell(r.data[6] != 0, false));
            return;
        case kFormula:
        case kFormulaOld:
            readFormula(r);
            return;
        default:
            return;
        }
    }

    void readFormula(const Record& r)
    {
        need(r, kFormulaResult + 8);
        const std::uint8_t* result = r.data + kFormulaResult;
        // Any result whose top two bytes are not 0xFFFF is the cached number itself.
        if (U16(result + 6) != 0xFFFF) {
            set(row(r), column(r), NumberCell(F64(result), true));
            return;
        }
        switch (result[0]) {
        case kResultString:
            // The text comes in the STRING record that follows.
            pendingFormula_ = PendingFormula{row(r), column(r), QString()};
            return;
        case kResultBoolean:
            set(row(r), column(r), BooleanCell(result[2] != 0, true));
            return;
        case kResultError:
            set(row(r), column(r), ErrorCell(ErrorText(result[2]), true));
            return;
        case kResultEmpty:
        default:
            set(row(r), column(r), TextCell(QString(), true));
            return;
        }
    }

    void commitPendingFormula()
    {
        if (!pendingFormula_)
            return;
        PendingFormula p = std::move(*pendingFormula_);
        // The pending formula is cleared before set, so it is committed only once.
        pendingFormula_.reset();
        set(p.row, p.column, TextCell(std::move(p.text), true));
    }

    void reserveFromDimensions(const Record& r)
    {
        // first row, last row + 1 (32-bit each; 16-bit in BIFF5), first column, last
        // column + 1. Only a hint: it is bounded by what the rest of the stream could hold.
        const std::size_t rowBytes = byteStrings_ ? 2 : 4;
        // Too short a record is ignored, because the reservation is only a hint.
        if (r.size < 2 * rowBytes + 4)
            return;
        // For example, in BIFF8 first row 0 and last row + 1 of 100 give 100 rows, and columns 0
        // to 5 give 5, so 500 cells.
        const std::int64_t rows = byteStrings_ ? std::int64_t(U16(r.data + 2)) - U16(r.data)
                                               : std::int64_t(U32(r.data + 4)) - U32(r.data);
        const std::uint8_t* columnData = r.data + 2 * rowBytes;
        const std::int64_t columns = std::int64_t(U16(columnData + 2)) - U16(columnData);
        if (rows <= 0 || columns <= 0)
            return;
        // For example, a 60000-byte stream bounds the reservation to 10000 cells, so a DIMENSIONS
        // record that claims far more cannot force a huge allocation.
        const std::int64_t bound = std::min<std::int64_t>(limits_.maxCells, streamSize_ / 6);
        const std::int64_t cells = std::min(rows * columns, bound);
        // The row count is capped by the same bound.
        cells_->reserve(static_cast<int>(std::min(rows, bound)), static_cast<std::size_t>(cells));
    }

    struct PendingFormula {
        int row;
        int column;
        QString text;
    };

    RecordCursor cursor_;
    std::int64_t streamSize_;
    const std::vector<QString>& sharedStrings_;
    const LoadLimits& limits_;
    std::optional<CodePage> byteStrings_;
    std::unique_ptr<SheetCells> cells_;
    std::optional<PendingFormula> pendingFormula_;
};

} // namespace

std::unique_ptr<SheetCells> ReadWorksheet(QByteArrayView stream, std::size_t bofOffset, const QString& name,
                                          const std::vector<QString>& sharedStrings, const LoadLimits& limits,
                                          const std::optional<CodePage>& byteStrings)
{
    // The reader lives only for this call; read() moves the cells out of it.
    return WorksheetReader(stream, bofOffset, name, sharedStrings, limits, byteStrings).read();
}

} // namespace qelvano::sheet::biff
