/*
 * Reads the BIFF record layer. RkValue unpacks compressed numbers, IsBofAt and SubstreamOffsets
 * scan for where substreams begin, and RecordCursor steps from record to record. A record cut
 * short makes RecordCursor fail as damaged, while SubstreamOffsets just stops. Every bounds check
 * subtracts from the size instead of adding a length to an offset, so no such sum is formed before
 * it is known to fit.
 */
#include "sheet/BiffRecords.h"

#include "sheet/LoadFailure.h"

namespace qelvano::sheet::biff {

double RkValue(std::uint32_t rk)
{
    double value;
    // Bit 1 marks a signed 30-bit integer, and the arithmetic shift keeps its sign. For example,
    // 0x193 has bits 0 and 1 set, gives 403 >> 2 = 100, and after the division by 100 yields 1.0.
    // Otherwise the 30 bits become the top of a double whose low 32 bits are zero.
    if (rk & 0x2)
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    else
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    return (rk & 0x1) ? value / 100.0 : value;
}

bool IsBofAt(QByteArrayView stream, std::size_t offset)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
    const std::size_t size = static_cast<std::size_t>(stream.size());
    // The offset > size test comes first so that size - offset cannot underflow. Eight bytes are
    // the header plus the 4 bytes of version and kind that a BOF must carry.
    if (offset > size || size - offset < 8)
        return false;
    const std::size_t length = U16(bytes + offset + 2);
    return U16(bytes + offset) == kBof && length >= 4 && size - offset - 4 >= length;
}

std::vector<std::size_t> SubstreamOffsets(QByteArrayView stream, std::size_t offset)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
    const std::size_t size = static_cast<std::size_t>(stream.size());
    std::vector<std::size_t> offsets;
    int depth = 0;
    // Depth counts nested BOF/EOF pairs, so a chart's BOF inside a sheet is not listed. An EOF at
    // depth zero is ignored, so depth never goes negative.
    while (offset <= size && size - offset >= 4) {
        const std::uint16_t id = U16(bytes + offset);
        const std::size_t length = U16(bytes + offset + 2);
        if (size - offset - 4 < length)
            break;
        if (id == kBof) {
            if (depth == 0)
                offsets.push_back(offset);
            ++depth;
        } else if (id == kEof && depth > 0) {
            --depth;
        }
        offset += 4 + length;
    }
    return offsets;
}

RecordCursor::RecordCursor(QByteArrayView stream, std::size_t offset)
    : bytes_(reinterpret_cast<const std::uint8_t*>(stream.data())),
      size_(static_cast<std::size_t>(stream.size())),
      position_(offset)
{
    if (offset > size_)
        Fail(LoadFailure::Damaged);
}

bool RecordCursor::next()
{
    // With fewer than 4 bytes left, any nonzero byte is damage. Zero padding ends the walk, and
    // position_ moves to the end so that later calls also return false.
    if (size_ - position_ < 4) {
        // Writers pad the stream to whole sectors with zeros; anything else left over
        // is a record header cut short.
        for (std::size_t i = position_; i < size_; ++i)
            if (bytes_[i] != 0)
                Fail(LoadFailure::Damaged);
        position_ = size_;
        return false;
    }
    const std::size_t length = U16(bytes_ + position_ + 2);
    if (size_ - position_ - 4 < length)
        Fail(LoadFailure::Damaged);
    record_ = {U16(bytes_ + position_), bytes_ + position_ + 4, length, position_};
    position_ += 4 + length;
    return true;
}

std::optional<std::uint16_t> RecordCursor::peekId() const
{
    if (size_ - position_ < 4)
        return std::nullopt;
    return U16(bytes_ + position_);
}

} // namespace qelvano::sheet::biff
