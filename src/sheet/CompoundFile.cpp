#include "sheet/CompoundFile.h"

#include "sheet/LoadFailure.h"

#include <algorithm>
#include <cstring>

namespace qelvano::sheet {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kDirectoryEntryBytes = 128;
constexpr int kHeaderFatSectors = 109;
constexpr std::uint8_t kTypeStream = 2;
constexpr std::uint8_t kTypeRoot = 5;

// Little-endian fields at offsets the caller has bounded by the data's size.
std::uint16_t U16At(QByteArrayView data, std::uint64_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + offset;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t U32At(QByteArrayView data, std::uint64_t offset)
{
    return static_cast<std::uint32_t>(U16At(data, offset)) | static_cast<std::uint32_t>(U16At(data, offset + 2)) << 16;
}

std::uint64_t U64At(QByteArrayView data, std::uint64_t offset)
{
    return static_cast<std::uint64_t>(U32At(data, offset)) | static_cast<std::uint64_t>(U32At(data, offset + 4)) << 32;
}

// A stream as the pieces of its chain: equal pieces (sectors or mini sectors) at known
// places in the file, every one checked to lie inside it.
class ChainStream final : public PartStream {
public:
    ChainStream(QByteArrayView data, std::vector<std::uint64_t> pieces, unsigned pieceShift, std::int64_t size)
        : data_(data), pieces_(std::move(pieces)), pieceShift_(pieceShift), size_(size)
    {
    }

    std::int64_t size() const override { return size_; }

    void read(char* into, std::size_t n) override
    {
        if (static_cast<std::int64_t>(n) > size_ - position_)
            Fail(LoadFailure::Damaged);
        const std::uint64_t pieceBytes = std::uint64_t(1) << pieceShift_;
        while (n > 0) {
            const auto position = static_cast<std::uint64_t>(position_);
            const std::uint64_t within = position & (pieceBytes - 1);
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, pieceBytes - within));
            std::memcpy(into, data_.data() + pieces_[position >> pieceShift_] + within, take);
            into += take;
            n -= take;
            position_ += static_cast<std::int64_t>(take);
        }
    }

    void rewind() override { position_ = 0; }

private:
    QByteArrayView data_;
    std::vector<std::uint64_t> pieces_;
    unsigned pieceShift_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

} // namespace

CompoundFile::CompoundFile(QByteArrayView data) : data_(data)
{
    if (static_cast<std::size_t>(data.size()) < kHeaderBytes ||
        data.first(8) != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        Fail(LoadFailure::Damaged);
    const std::uint16_t majorVersion = U16At(data, 0x1A);
    sectorShift_ = U16At(data, 0x1E);
    miniSectorShift_ = U16At(data, 0x20);
    if ((sectorShift_ != 9 && sectorShift_ != 12) || miniSectorShift_ == 0 || miniSectorShift_ >= sectorShift_)
        Fail(LoadFailure::Damaged);
    const std::uint32_t fatSectorCount = U32At(data, 0x2C);
    const std::uint32_t firstDirectorySector = U32At(data, 0x30);
    miniCutoff_ = U32At(data, 0x38);
    firstMiniFatSector_ = U32At(data, 0x3C);
    const std::uint32_t firstDifatSector = U32At(data, 0x44);

    // The sectors of the allocation table: the first 109 listed in the header, the rest
    // in a chain of DIFAT sectors, each ending with the number of the next. Every DIFAT
    // sector read adds to the list until it is complete, so even a looping chain ends.
    const std::uint64_t sectorBytes = std::uint64_t(1) << sectorShift_;
    const std::uint64_t fileSectors = fileSectorCount();
    if (fatSectorCount > fileSectors)
        Fail(LoadFailure::Damaged);
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(fatSectorCount);
    for (int i = 0; i < kHeaderFatSectors && fatSectors.size() < fatSectorCount; ++i)
        fatSectors.push_back(U32At(data, 0x4C + 4 * static_cast<std::uint64_t>(i)));
    const std::uint64_t perDifatSector = sectorBytes / 4 - 1;
    for (std::uint32_t difat = firstDifatSector; fatSectors.size() < fatSectorCount;) {
        if (difat >= fileSectors || sectorOffset(difat) + sectorBytes > static_cast<std::uint64_t>(data.size()))
            Fail(LoadFailure::Damaged);
        const std::uint64_t at = sectorOffset(difat);
        for (std::uint64_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i)
            fatSectors.push_back(U32At(data, at + 4 * i));
        difat = U32At(data, at + 4 * perDifatSector);
    }
    fat_.reserve(fatSectors.size() * (sectorBytes / 4));
    for (const std::uint32_t sector : fatSectors) {
        if (sector >= fileSectors || sectorOffset(sector) + sectorBytes > static_cast<std::uint64_t>(data.size()))
            Fail(LoadFailure::Damaged);
        const std::uint64_t at = sectorOffset(sector);
        for (std::uint64_t i = 0; i < sectorBytes / 4; ++i)
            fat_.push_back(U32At(data, at + 4 * i));
    }

    // The directory: 128-byte entries in the sectors of its chain, the root storage first.
    for (const std::uint32_t sector : chainUntilEnd(firstDirectorySector)) {
        const std::uint64_t at = sectorOffset(sector);
        if (at + sectorBytes > static_cast<std::uint64_t>(data.size()))
            Fail(LoadFailure::Damaged);
        for (std::uint64_t e = at; e < at + sectorBytes; e += kDirectoryEntryBytes) {
            Entry entry;
            // The name: UTF-16 of at most 31 characters and a terminating NUL, with its
            // length in bytes (terminator included) beside it.
            const std::uint16_t nameBytes = U16At(data, e + 0x40);
            const int nameLength = nameBytes >= 2 && nameBytes <= 64 ? nameBytes / 2 - 1 : 31;
            for (int i = 0; i < nameLength; ++i) {
                const std::uint16_t unit = U16At(data, e + 2 * static_cast<std::uint64_t>(i));
                if (unit == 0)
                    break;
                entry.name.append(QChar(unit));
            }
            entry.type = static_cast<std::uint8_t>(data[static_cast<qsizetype>(e + 0x42)]);
            entry.left = U32At(data, e + 0x44);
            entry.right = U32At(data, e + 0x48);
            entry.child = U32At(data, e + 0x4C);
            entry.start = U32At(data, e + 0x74);
            entry.size = U64At(data, e + 0x78);
            if (majorVersion == 3)
                entry.size &= 0xFFFFFFFF; // version 3 writers may leave the upper half unset
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_.empty() || entries_[0].type != kTypeRoot)
        Fail(LoadFailure::Damaged);

    // The root storage's children: a tree through the left, right and child links. A
    // link to an entry already seen is not followed again, so a tree that loops still
    // yields each of its streams once.
    std::vector<bool> seen(entries_.size());
    seen[0] = true;
    std::vector<std::uint32_t> pending{entries_[0].child};
    while (!pending.empty()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        if (id == kNoEntry || id >= entries_.size() || seen[id])
            continue;
        seen[id] = true;
        if (entries_[id].type == kTypeStream)
            rootStreams_.push_back(id);
        pending.push_back(entries_[id].left);
        pending.push_back(entries_[id].right);
    }
}

CompoundFile::~CompoundFile() = default;

std::uint64_t CompoundFile::fileSectorCount() const
{
    // The header takes the place of one sector; a last sector cut short still counts,
    // and what a chain needs of it is checked where it is used.
    const std::uint64_t sectorBytes = std::uint64_t(1) << sectorShift_;
    const auto size = static_cast<std::uint64_t>(data_.size());
    return size <= sectorBytes ? 0 : (size - sectorBytes + sectorBytes - 1) >> sectorShift_;
}

std::uint64_t CompoundFile::sectorOffset(std::uint32_t sector) const
{
    return (static_cast<std::uint64_t>(sector) + 1) << sectorShift_;
}

std::vector<std::uint32_t> CompoundFile::chainUntilEnd(std::uint32_t start) const
{
    std::vector<std::uint32_t> chain;
    std::vector<bool> seen(fat_.size());
    const std::uint64_t fileSectors = fileSectorCount();
    for (std::uint32_t sector = start; sector != kEndOfChain; sector = fat_[sector]) {
        if (sector >= fat_.size() || sector >= fileSectors || seen[sector])
            Fail(LoadFailure::Damaged); // past the table or the file, free, or looping
        seen[sector] = true;
        chain.push_back(sector);
    }
    return chain;
}

std::vector<std::uint64_t> CompoundFile::regularChain(std::uint32_t start, std::uint64_t size) const
{
    // A stream cannot be longer than the file holding it.
    if (size > static_cast<std::uint64_t>(data_.size()))
        Fail(LoadFailure::Damaged);
    const std::uint64_t sectorBytes = std::uint64_t(1) << sectorShift_;
    const std::uint64_t needed = (size + sectorBytes - 1) >> sectorShift_;
    const std::uint64_t fileSectors = fileSectorCount();
    std::vector<std::uint64_t> pieces;
    pieces.reserve(needed);
    std::vector<bool> seen(fat_.size());
    std::uint32_t sector = start;
    for (std::uint64_t i = 0; i < needed; ++i) {
        if (sector >= fat_.size() || sector >= fileSectors || seen[sector])
            Fail(LoadFailure::Damaged); // ends early, leaves the table or the file, or loops
        seen[sector] = true;
        const std::uint64_t bytes = std::min(sectorBytes, size - i * sectorBytes);
        if (sectorOffset(sector) + bytes > static_cast<std::uint64_t>(data_.size()))
            Fail(LoadFailure::Damaged); // the file is cut short
        pieces.push_back(sectorOffset(sector));
        sector = fat_[sector];
    }
    return pieces;
}

std::vector<std::uint64_t> CompoundFile::miniChain(std::uint32_t start, std::uint64_t size) const
{
    const std::uint64_t sectorBytes = std::uint64_t(1) << sectorShift_;
    const std::uint64_t miniBytes = std::uint64_t(1) << miniSectorShift_;
    if (!miniFat_) {
        const Entry& root = entries_[0];
        std::vector<std::uint64_t> stream = regularChain(root.start, root.size);
        std::vector<std::uint32_t> table;
        if (firstMiniFatSector_ != kEndOfChain)
            for (const std::uint32_t sector : chainUntilEnd(firstMiniFatSector_)) {
                const std::uint64_t at = sectorOffset(sector);
                if (at + sectorBytes > static_cast<std::uint64_t>(data_.size()))
                    Fail(LoadFailure::Damaged);
                for (std::uint64_t i = 0; i < sectorBytes / 4; ++i)
                    table.push_back(U32At(data_, at + 4 * i));
            }
        miniStream_ = std::move(stream);
        miniFat_ = std::move(table);
    }
    const std::vector<std::uint32_t>& miniFat = *miniFat_;
    const std::uint64_t miniStreamBytes = entries_[0].size;
    if (size > miniStreamBytes)
        Fail(LoadFailure::Damaged);
    const std::uint64_t needed = (size + miniBytes - 1) >> miniSectorShift_;
    std::vector<std::uint64_t> pieces;
    pieces.reserve(needed);
    std::vector<bool> seen(miniFat.size());
    std::uint32_t sector = start;
    for (std::uint64_t i = 0; i < needed; ++i) {
        if (sector >= miniFat.size() || seen[sector])
            Fail(LoadFailure::Damaged);
        seen[sector] = true;
        // A mini sector lies inside one sector of the mini stream.
        const std::uint64_t inMiniStream = static_cast<std::uint64_t>(sector) << miniSectorShift_;
        const std::uint64_t bytes = std::min(miniBytes, size - i * miniBytes);
        if (inMiniStream + bytes > miniStreamBytes)
            Fail(LoadFailure::Damaged);
        pieces.push_back((*miniStream_)[inMiniStream >> sectorShift_] + (inMiniStream & (sectorBytes - 1)));
        sector = miniFat[sector];
    }
    return pieces;
}

const CompoundFile::Entry* CompoundFile::findStream(QStringView name) const
{
    for (const std::uint32_t id : rootStreams_)
        if (QStringView(entries_[id].name).compare(name, Qt::CaseInsensitive) == 0)
            return &entries_[id];
    return nullptr;
}

bool CompoundFile::hasStream(QStringView name) const
{
    return findStream(name) != nullptr;
}

std::unique_ptr<PartStream> CompoundFile::stream(QStringView name) const
{
    const Entry* entry = findStream(name);
    if (!entry)
        return nullptr;
    const bool mini = entry->size < miniCutoff_;
    std::vector<std::uint64_t> pieces = mini ? miniChain(entry->start, entry->size)
                                             : regularChain(entry->start, entry->size);
    return std::make_unique<ChainStream>(data_, std::move(pieces), mini ? miniSectorShift_ : sectorShift_,
                                         static_cast<std::int64_t>(entry->size));
}

} // namespace qelvano::sheet
