#pragma once
// One part of a workbook's container, read from its start to its end: a member of the ZIP
// package of .xlsx (ZipPackage) or a stream of the compound file of .xls (CompoundFile).
// The readers of the parts see only this, never the container's library.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qelvano::sheet {

class PartStream {
public:
    virtual ~PartStream() = default;

    // The size the container declares for the part, known before anything is inflated.
    virtual std::int64_t size() const = 0;
    // The next n bytes of the part. Throws UserError (Damaged) when the part cannot give
    // them: a broken sector chain, a corrupt deflate stream, fewer bytes than declared, or,
    // once the last byte is read, a part whose checksum or length does not match.
    virtual void read(char* into, std::size_t n) = 0;
    // Back to the part's start, for a second reading. Throws UserError (Damaged).
    virtual void rewind() = 0;
};

// The part's declared size. Throws UserError: TooMuchData past maxBytes (checked before
// anything is inflated, so a ZIP bomb costs nothing), Damaged when it is negative.
std::int64_t CheckedSize(const PartStream& part, std::int64_t maxBytes);

// Hands the part's bytes in chunks to consume. Throws as CheckedSize and PartStream::read.
void ReadChunks(PartStream& part, std::int64_t maxBytes,
                const std::function<void(const char* data, std::size_t size)>& consume);
QByteArray ReadAll(PartStream& part, std::int64_t maxBytes);

} // namespace qelvano::sheet
