#pragma once
// Strings of BIFF8. A record too long for one record is carried on in CONTINUE records;
// when the characters of a string are split that way, the continuation starts with a
// flag byte again, which may switch between one-byte (Latin-1) and two-byte (UTF-16)
// characters. Formatting runs and phonetic data are split without such a byte.
#include "sheet/BiffRecords.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace qelvano::sheet::biff {

// Whether a string may end before its stated length: a text cell whose characters stop
// at the end of its record (some writers cut long texts short without fixing the count)
// is taken as far as it goes, as other readers do. A string of the shared string table
// or of the sheet list must be whole, or the strings after it would be misread.
enum class StringEnd { Exact, AsFarAsItGoes };

// A record and the CONTINUE records that follow it, read as one. Reading past the end
// throws UserError (Damaged).
class ContinuedRecord {
public:
    // The current record of the cursor, and every CONTINUE record right after it (the
    // cursor is moved past them).
    static ContinuedRecord Gather(RecordCursor& cursor);
    explicit ContinuedRecord(std::vector<std::span<const std::uint8_t>> segments);

    bool atEnd() const;
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    void skip(std::size_t bytes);

    // A string with a 16-bit character count (XLUnicodeString) or 8-bit count
    // (ShortXLUnicodeString); formatting runs and phonetic data are skipped.
    QString unicodeString(StringEnd end = StringEnd::Exact);
    QString shortUnicodeString();
    // count bytes of a BIFF5 byte string; its continuation has no flags byte.
    QByteArray byteString(std::size_t count, StringEnd end = StringEnd::Exact);

private:
    // count characters after the flags byte has been read.
    QString characters(std::size_t count, bool twoByte, StringEnd end);
    QString stringBody(std::size_t count, StringEnd end);
    bool nextSegment();

    std::vector<std::span<const std::uint8_t>> segments_;
    std::size_t segment_ = 0;
    std::size_t position_ = 0;
};

} // namespace qelvano::sheet::biff
