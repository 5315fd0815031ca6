#pragma once
// The record layer of the Excel 97-2003 workbook stream (BIFF8) and of Excel 5.0/95
// (BIFF5): each record is a 16-bit id, a 16-bit payload length and the payload, all
// little-endian.
#include <QByteArrayView>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace qelvano::sheet::biff {

// The records the reader acts on. Everything else is skipped by its length.
enum RecordId : std::uint16_t {
    kFormula = 0x0006,    // formula cell; its cached result is in the record itself
    kFormulaOld = 0x0406, // the same with the id of BIFF3/BIFF4, still written into some BIFF8 files
    kEof = 0x000A,        // ends a substream
    kFilePass = 0x002F,   // the rest of the stream is encrypted
    kContinue = 0x003C,   // carries on the record before it (SST, STRING, LABEL...)
    kCodePage = 0x0042,   // code page of byte strings (BIFF5)
    kBoundSheet = 0x0085, // one sheet: stream offset of its BOF, kind, name
    kInterfaceHdr = 0x00E1, // never encrypted, like the four shared-workbook records below
    kRrdHead = 0x0138,
    kUsrExcl = 0x0194,
    kFileLock = 0x0195,
    kRrdInfo = 0x0196,
    kMulRk = 0x00BD,      // a run of RK numbers in one row
    kMulBlank = 0x00BE,   // a run of formatted empty cells in one row
    kRString = 0x00D6,    // text cell with formatting runs
    kSst = 0x00FC,        // shared string table, usually carried on in CONTINUE records
    kLabelSst = 0x00FD,   // text cell pointing into the SST
    kDimensions = 0x0200, // the writer's idea of the used range
    kBlank = 0x0201,      // formatted empty cell
    kNumber = 0x0203,     // IEEE double cell
    kLabel = 0x0204,      // text cell with the text inline (older writers)
    kBoolErr = 0x0205,    // boolean or error value cell
    kString = 0x0207,     // text result of the FORMULA record before it
    kRk = 0x027E,         // compressed number cell
    kBof = 0x0809,        // begins a substream (BIFF5 and BIFF8)
    // Beginnings of substreams of BIFF2, BIFF3 and BIFF4: Excel 4 and older.
    kBofBiff2 = 0x0009,
    kBofBiff3 = 0x0209,
    kBofBiff4 = 0x0409,
};

// BOF: version and kind of substream.
constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint16_t kBiff5Version = 0x0500;
constexpr std::uint16_t kSubstreamGlobals = 0x0005;
constexpr std::uint16_t kSubstreamWorksheet = 0x0010;

inline std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline double F64(const std::uint8_t* p)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(U32(p)) | static_cast<std::uint64_t>(U32(p + 4)) << 32;
    return std::bit_cast<double>(bits);
}

// An RK value: a 30-bit integer or the top 30 bits of a double, optionally divided by 100.
double RkValue(std::uint32_t rk);

struct Record {
    std::uint16_t id = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0; // of the record header in the stream
};

// Walks the records of a stream from an offset. A record cut short by the end of the
// stream is a damaged file (UserError).
// Whether a BOF record begins at offset.
bool IsBofAt(QByteArrayView stream, std::size_t offset);

// The offsets of the BOF records that begin the substreams from offset on, in stream
// order; substreams nested in them (charts inside a sheet) are not counted. Stops
// quietly at a record cut short.
std::vector<std::size_t> SubstreamOffsets(QByteArrayView stream, std::size_t offset);

class RecordCursor {
public:
    RecordCursor(QByteArrayView stream, std::size_t offset);
    // Moves to the next record; false at the end of the stream.
    bool next();
    const Record& record() const { return record_; }
    // Id of the record after the current one, without moving.
    std::optional<std::uint16_t> peekId() const;
    // Offset of the record after the current one.
    std::size_t position() const { return position_; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t position_;
    Record record_;
};

} // namespace qelvano::sheet::biff
