/*
 * Reads a PartStream's bytes under a size cap. ReadChunks and ReadAll both call CheckedSize first,
 * so a negative or oversized declared size fails before any byte is read.
 */
#include "sheet/PartStream.h"

#include "sheet/LoadFailure.h"

#include <algorithm>
#include <vector>

namespace qelvano::sheet {

std::int64_t CheckedSize(const PartStream& part, std::int64_t maxBytes)
{
    const std::int64_t size = part.size();
    if (size < 0)
        Fail(LoadFailure::Damaged);
    if (size > maxBytes)
        Fail(LoadFailure::TooMuchData);
    return size;
}

void ReadChunks(PartStream& part, std::int64_t maxBytes,
                const std::function<void(const char* data, std::size_t size)>& consume)
{
    constexpr std::int64_t kChunk = 64 * 1024;
    std::int64_t remaining = CheckedSize(part, maxBytes);
    // The buffer is sized to one chunk or the whole part, whichever is smaller; an empty part gets
    // an empty buffer and the loop never runs.
    std::vector<char> buffer(static_cast<std::size_t>(std::min(kChunk, remaining)));
    while (remaining > 0) {
        const auto n = static_cast<std::size_t>(std::min(kChunk, remaining));
        part.read(buffer.data(), n);
        remaining -= static_cast<std::int64_t>(n);
        // consume sees the same buffer each time, so it must copy whatever it keeps.
        consume(buffer.data(), n);
    }
}

QByteArray ReadAll(PartStream& part, std::int64_t maxBytes)
{
    const std::int64_t size = CheckedSize(part, maxBytes);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    // An empty part skips read, so read is never asked for zero bytes.
    if (size > 0)
        part.read(bytes.data(), static_cast<std::size_t>(size));
    return bytes;
}

} // namespace qelvano::sheet
