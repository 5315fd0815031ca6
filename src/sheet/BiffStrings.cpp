/*
 * Reads numbers and strings from a record whose payload runs on into CONTINUE records, treating
 * the segments as one byte sequence addressed by a segment index and an offset inside it. Gather
 * collects the current record and each CONTINUE after it. The numeric readers cross segment
 * boundaries byte by byte and fail as damaged past the last segment. When characters run into a
 * new segment, that segment opens with a fresh flags byte that may change the character width.
 * StringEnd chooses between failing and truncating when the data runs out.
 */
#include "sheet/BiffStrings.h"

#include "sheet/LoadFailure.h"

#include <algorithm>

namespace qelvano::sheet::biff {

namespace {
constexpr std::uint8_t kHighByte = 0x01; // characters are two bytes
constexpr std::uint8_t kExtSt = 0x04;    // phonetic data follows the characters
constexpr std::uint8_t kRichSt = 0x08;   // formatting runs follow the characters
} // namespace

ContinuedRecord ContinuedRecord::Gather(RecordCursor& cursor)
{
    std::vector<std::span<const std::uint8_t>> segments;
    segments.emplace_back(cursor.record().data, cursor.record().size);
    while (cursor.peekId() == kContinue) {
        cursor.next();
        segments.emplace_back(cursor.record().data, cursor.record().size);
    }
    return ContinuedRecord(std::move(segments));
}

ContinuedRecord::ContinuedRecord(std::vector<std::span<const std::uint8_t>> segments)
    : segments_(std::move(segments))
{
    // An empty list becomes one empty segment, so segments_[segment_] always refers to a segment
    // and a read simply finds no bytes.
    if (segments_.empty())
        segments_.emplace_back();
}

bool ContinuedRecord::nextSegment()
{
    if (segment_ + 1 >= segments_.size())
        return false;
    ++segment_;
    position_ = 0;
    return true;
}

bool ContinuedRecord::atEnd() const
{
    // Empty segments further on count as ended, so a record followed only by empty CONTINUE
    // records is at its end.
    for (std::size_t s = segment_; s < segments_.size(); ++s)
        if ((s == segment_ ? position_ : 0) < segments_[s].size())
            return false;
    return true;
}

std::uint8_t ContinuedRecord::u8()
{
    // This is a loop rather than a single step, so empty CONTINUE segments are passed over.
    while (position_ >= segments_[segment_].size())
        if (!nextSegment())
            Fail(LoadFailure::Damaged);
    return segments_[segment_][position_++];
}

std::uint16_t ContinuedRecord::u16()
{
    const auto& s = segments_[segment_];
    // This is the fast path when both bytes lie in this segment. Otherwise the value is joined
    // across the boundary, and reading low in its own statement fixes the order of the two u8
    // calls.
    if (s.size() - position_ >= 2) {
        position_ += 2;
        return U16(s.data() + position_ - 2);
    }
    const std::uint8_t low = u8();
    return static_cast<std::uint16_t>(low | u8() << 8);
}

std::uint32_t ContinuedRecord::u32()
{
    const std::uint32_t low = u16();
    return low | static_cast<std::uint32_t>(u16()) << 16;
}

void ContinuedRecord::skip(std::size_t bytes)
{
    while (bytes > 0) {
        const std::size_t available = segments_[segment_].size() - position_;
        if (available >= bytes) {
            position_ += bytes;
            return;
        }
        bytes -= available;
        position_ += available;
        if (!nextSegment())
            Fail(LoadFailure::Damaged);
    }
}

QString ContinuedRecord::characters(std::size_t count, bool twoByte, StringEnd end)
{
    QString text(static_cast<qsizetype>(count), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    std::size_t done = 0;
    for (;;) {
        const auto& s = segments_[segment_];
        // Only whole characters are counted here. With two-byte characters, 5 bytes left give 2
        // characters, and the odd byte is left unread when the string moves to the next segment.
        const std::size_t available = (s.size() - position_) >> (twoByte ? 1 : 0);
        const std::size_t n = std::min(count - done, available);
        const std::uint8_t* p = s.data() + position_;
        if (twoByte) {
            for (std::size_t i = 0; i < n; ++i)
                out[done + i] = static_cast<char16_t>(U16(p + 2 * i));
        } else {
            for (std::size_t i = 0; i < n; ++i)
                out[done + i] = p[i];
        }
        position_ += twoByte ? 2 * n : n;
        done += n;
        if (done == count)
            return text;
        // The characters go on in the next CONTINUE record, behind a new flags byte.
        // Some writers put an empty CONTINUE record in between.
        bool more = nextSegment();
        while (more && segments_[segment_].empty())
            more = nextSegment();
        // When no segment is left, Exact fails. AsFarAsItGoes keeps the characters read so far by
        // shrinking the text that was allocated for all of them.
        if (!more) {
            if (end == StringEnd::Exact)
                Fail(LoadFailure::Damaged);
            text.truncate(static_cast<qsizetype>(done));
            return text;
        }
        // A string resumes after the new segment's flags byte, which may switch width. For
        // example, a segment starting with 0x01 reads the rest as two-byte characters even if the
        // first part was one-byte.
        twoByte = (segments_[segment_][0] & kHighByte) != 0;
        position_ = 1;
    }
}

QString ContinuedRecord::stringBody(std::size_t count, StringEnd end)
{
    // With AsFarAsItGoes, a string that starts at the end comes back empty. One that ends right
    // after its characters skips nothing, since the run and phonetic data were never stored.
    if (end == StringEnd::AsFarAsItGoes && atEnd())
        return {};
    const std::uint8_t flags = u8();
    // The layout is flags, run count, phonetic size, characters, then 4 bytes per formatting run
    // and the phonetic block, both of which are skipped.
    const std::size_t runs = (flags & kRichSt) ? u16() : 0;
    const std::size_t phoneticBytes = (flags & kExtSt) ? u32() : 0;
    QString text = characters(count, (flags & kHighByte) != 0, end);
    if (end == StringEnd::AsFarAsItGoes && atEnd())
        return text;
    skip(4 * runs);
    skip(phoneticBytes);
    return text;
}

QString ContinuedRecord::unicodeString(StringEnd end)
{
    const std::size_t count = u16();
    return stringBody(count, end);
}

QByteArray ContinuedRecord::byteString(std::size_t count, StringEnd end)
{
    QByteArray bytes;
    // The reserve is capped because count may come from the file, and appending grows the array
    // past it. A byte string has no flags byte, so each continuation is appended from its first
    // byte.
    bytes.reserve(static_cast<qsizetype>(std::min<std::size_t>(count, 1u << 16)));
    while (static_cast<std::size_t>(bytes.size()) < count) {
        const auto& s = segments_[segment_];
        const std::size_t n = std::min(count - static_cast<std::size_t>(bytes.size()), s.size() - position_);
        bytes.append(reinterpret_cast<const char*>(s.data() + position_), static_cast<qsizetype>(n));
        position_ += n;
        if (static_cast<std::size_t>(bytes.size()) < count && !nextSegment()) {
            if (end == StringEnd::Exact)
                Fail(LoadFailure::Damaged);
            break;
        }
    }
    return bytes;
}

QString ContinuedRecord::shortUnicodeString()
{
    // This is the short form with an 8-bit count, read exactly, so a string cut short fails as
    // damaged.
    const std::size_t count = u8();
    return stringBody(count, StringEnd::Exact);
}

} // namespace qelvano::sheet::biff
