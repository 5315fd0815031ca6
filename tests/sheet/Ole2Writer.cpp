// A minimal compound file writer for the tests: every stream in the root storage, the
// small ones in the mini stream, the allocation table extended by DIFAT sectors when it
// needs more than the 109 sectors the header lists.
#include "SheetTestSupport.h"

#include <stdexcept>

namespace qelvano::sheet::testing {

namespace {

// Special values of table entries: a free sector, the end of a chain, and sectors that hold the
// table itself or DIFAT entries.
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
// Streams shorter than this many bytes go into the mini stream in 64-byte mini sectors, and longer
// ones go into sectors.
constexpr std::uint32_t kMiniCutoff = 4096;

// Rounds up, for example 5000 bytes in 512-byte units gives 10. Zero bytes gives 0.
std::uint32_t Ceil(std::uint64_t bytes, std::uint64_t unit)
{
    return static_cast<std::uint32_t>((bytes + unit - 1) / unit);
}

QByteArray Padded(QByteArray bytes, qsizetype unit)
{
    // Pads to the next multiple of unit. With 300 bytes and unit 64: 300 % 64 = 44 and 64 − 44 =
    // 20, giving 320 bytes. A size that is already a multiple gets (64 − 0) % 64 = 0 bytes.
    bytes.append(QByteArray((unit - bytes.size() % unit) % unit, '\0'));
    return bytes;
}

QByteArray DirectoryEntry(const QString& name, std::uint8_t type, std::uint32_t right, std::uint32_t child,
                          std::uint32_t start, std::uint32_t size)
{
    QByteArray entry(128, '\0');
    if (!name.isEmpty()) {
        QByteArray utf16;
        for (QChar c : name.left(31))
            utf16 += U16(c.unicode());
        entry.replace(0, utf16.size(), utf16);
        // The length field counts bytes including the terminating zero, so "Root Entry" (10
        // characters) stores 22. Unused entries keep length 0.
        entry.replace(0x40, 2, U16(static_cast<std::uint16_t>(utf16.size() + 2)));
    }
    entry[0x42] = static_cast<char>(type);
    entry[0x43] = 1; // black
    // The left sibling is always free. Right sibling and child follow at 0x48 and 0x4C.
    entry.replace(0x44, 12, QByteArray(U32(kFree) + U32(right) + U32(child)));
    entry.replace(0x74, 8, QByteArray(U32(start) + U32(size)));
    return entry;
}

} // namespace

QByteArray MakeOle2(const std::vector<std::pair<QString, QByteArray>>& streams, int sectorShift)
{
    const std::uint32_t sectorBytes = 1u << sectorShift;
    const std::uint32_t perSector = sectorBytes / 4;

    // Sectors in order: the big streams, the mini stream, the mini FAT, the directory,
    // the FAT, the DIFAT. Every chain runs through consecutive sectors.
    QByteArray body;
    std::vector<std::uint32_t> fat;
    // Appends the bytes as consecutive sectors, each table entry pointing to the next and the last
    // one ending the chain. Empty data takes no sector and returns kEnd.
    const auto place = [&](const QByteArray& bytes) -> std::uint32_t {
        if (bytes.isEmpty())
            return kEnd;
        const auto first = static_cast<std::uint32_t>(fat.size());
        const std::uint32_t count = Ceil(static_cast<std::uint64_t>(bytes.size()), sectorBytes);
        for (std::uint32_t i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? first + i + 1 : kEnd);
        body += Padded(bytes, sectorBytes);
        return first;
    };

    QByteArray miniStream;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> starts;
    for (const auto& [name, data] : streams) {
        if (static_cast<std::uint32_t>(data.size()) >= kMiniCutoff) {
            starts.push_back(place(data));
            continue;
        }
        const std::uint32_t count = Ceil(static_cast<std::uint64_t>(data.size()), 64);
        const auto first = static_cast<std::uint32_t>(miniFat.size());
        for (std::uint32_t i = 0; i < count; ++i)
            miniFat.push_back(i + 1 < count ? first + i + 1 : kEnd);
        miniStream += Padded(data, 64);
        // A stream of zero bytes takes no mini sector and records kEnd as its start.
        starts.push_back(count ? first : kEnd);
    }
    // The mini stream is itself placed as an ordinary chain. The root entry records its start and
    // size.
    const std::uint32_t miniStreamStart = place(miniStream);
    QByteArray miniFatBytes;
    for (const std::uint32_t next : miniFat)
        miniFatBytes += U32(next);
    const std::uint32_t miniFatStart = place(miniFatBytes);

    // Entry 0 is the root, and its child is entry 1. Entry i + 1 has entry i + 2 as its right
    // sibling, so every stream hangs on one chain of right siblings.
    QByteArray directory = DirectoryEntry(QStringLiteral("Root Entry"), 5, kFree, streams.empty() ? kFree : 1,
                                          miniStreamStart, static_cast<std::uint32_t>(miniStream.size()));
    for (std::size_t i = 0; i < streams.size(); ++i)
        directory += DirectoryEntry(streams[i].first, 2, i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree,
                                    kFree, starts[i], static_cast<std::uint32_t>(streams[i].second.size()));
    // Fills the last directory sector with empty entries, four per 512-byte sector or 32 per
    // 4096-byte sector.
    while (directory.size() % sectorBytes)
        directory += DirectoryEntry({}, 0, kFree, kFree, 0, 0);
    const std::uint32_t directoryStart = place(directory);

    // The FAT covers every sector, its own and the DIFAT's included.
    std::uint32_t fatCount = 0;
    std::uint32_t difatCount = 0;
    // Adding table or DIFAT sectors can itself need another table sector, so the counts are
    // recomputed until they stop changing. With shift 9 and 128 data sectors: the first pass needs
    // 1 table sector, the second counts 129 sectors and needs 2, and the third counts 130 and
    // stays at 2.
    for (;;) {
        const std::uint32_t sectors = static_cast<std::uint32_t>(fat.size()) + fatCount + difatCount;
        const std::uint32_t needFat = Ceil(sectors, perSector);
        // The header lists 109 table sectors. Each DIFAT sector lists perSector − 1 more, because
        // its last slot links to the next DIFAT sector.
        const std::uint32_t needDifat = needFat > 109 ? Ceil(needFat - 109, perSector - 1) : 0;
        if (needFat == fatCount && needDifat == difatCount)
            break;
        fatCount = needFat;
        difatCount = needDifat;
    }
    const auto fatStart = static_cast<std::uint32_t>(fat.size());
    for (std::uint32_t i = 0; i < fatCount; ++i)
        fat.push_back(kFatSector);
    const auto difatStart = static_cast<std::uint32_t>(fat.size());
    for (std::uint32_t i = 0; i < difatCount; ++i)
        fat.push_back(kDifatSector);
    // Pads the table with free entries to whole sectors. The table sectors directly follow the
    // directory, which is why fatStart equals their sector numbers.
    while (fat.size() % perSector)
        fat.push_back(kFree);
    for (const std::uint32_t next : fat)
        body += U32(next);
    std::vector<std::uint32_t> fatSectors;
    for (std::uint32_t i = 0; i < fatCount; ++i)
        fatSectors.push_back(fatStart + i);
    for (std::uint32_t d = 0; d < difatCount; ++d) {
        QByteArray sector;
        for (std::uint32_t i = 0; i < perSector - 1; ++i) {
            // Slots 0 to 108 are in the header, so DIFAT sector d continues from slot 109 + d ×
            // (perSector − 1).
            const std::size_t k = 109 + d * (perSector - 1) + i;
            sector += U32(k < fatSectors.size() ? fatSectors[k] : kFree);
        }
        body += sector + U32(d + 1 < difatCount ? difatStart + d + 1 : kEnd);
    }

    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    // Minor version 0x3E, major version 4 for 4096-byte sectors and 3 otherwise, byte order
    // 0xFFFE, the sector shift, and mini sector shift 6 (64 bytes).
    header += U16(0x3E) + U16(sectorShift == 12 ? 4 : 3) + U16(0xFFFE) + U16(static_cast<std::uint16_t>(sectorShift)) +
              U16(6) + QByteArray(6, '\0');
    // The directory sector count is written only for version 4, and version 3 headers keep it at
    // 0.
    header += U32(sectorShift == 12 ? Ceil(static_cast<std::uint64_t>(directory.size()), sectorBytes) : 0) +
              U32(fatCount) + U32(directoryStart) + U32(0) + U32(kMiniCutoff) + U32(miniFatStart) +
              U32(Ceil(static_cast<std::uint64_t>(miniFatBytes.size()), sectorBytes)) +
              U32(difatCount ? difatStart : kEnd) + U32(difatCount);
    for (std::uint32_t i = 0; i < 109; ++i)
        header += U32(i < fatSectors.size() ? fatSectors[i] : kFree);
    // The fields so far end at 0x4C, and the 109 slots of 4 bytes each bring the header to exactly
    // 512 bytes.
    if (header.size() != 512)
        throw std::logic_error("compound file header");
    // With 4096-byte sectors the header fills a whole first sector, so sector n always starts at
    // (n + 1) × sectorBytes.
    return Padded(header, sectorBytes) + body;
}

} // namespace qelvano::sheet::testing
