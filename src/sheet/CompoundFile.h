#pragma once
// The OLE2 compound file ("structured storage") that holds the streams of an .xls
// workbook, read over bytes held in memory: the header, the sector allocation table
// (FAT) with its extension sectors (DIFAT), the directory, and the mini stream with its
// own table for streams under the cutoff size; sectors of 512 or 4096 bytes.
//
// Our own reader, not a library's: libgsf pulls glib, libxml2 and libintl into every
// build, and libolecf is a 2018 alpha snapshot that brings libbfio and the other libyal
// support libraries to every platform we build for, while the workbook needs no more than
// a few streams of the root storage, read whole from memory. Every chain is walked at
// most once through each sector and only within the file, so a loop, a sector past the
// end, a truncated file or a size larger than the file is reported as damage, never
// followed.
#include "sheet/PartStream.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qelvano::sheet {

class CompoundFile {
public:
    // Reads the header, the allocation table and the directory of the compound file in
    // data, which must outlive it. Throws UserError (Damaged) when any of them lies
    // outside the file or contradicts itself.
    explicit CompoundFile(QByteArrayView data);
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // Whether the root storage holds a stream of this name, compared without letter case.
    bool hasStream(QStringView name) const;
    // That stream; null when absent. Throws UserError (Damaged) when its sector chain is
    // broken or its size exceeds what the file can hold.
    std::unique_ptr<PartStream> stream(QStringView name) const;

private:
    // One directory entry, as far as the streams of the root storage need it.
    struct Entry {
        QString name;
        std::uint8_t type = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    // Where each sector-sized piece of a chain lies in the file.
    std::vector<std::uint64_t> regularChain(std::uint32_t start, std::uint64_t size) const;
    std::vector<std::uint64_t> miniChain(std::uint32_t start, std::uint64_t size) const;
    std::vector<std::uint32_t> chainUntilEnd(std::uint32_t start) const;
    const Entry* findStream(QStringView name) const;
    std::uint64_t sectorOffset(std::uint32_t sector) const;
    std::uint64_t fileSectorCount() const;

    QByteArrayView data_;
    unsigned sectorShift_ = 9;
    unsigned miniSectorShift_ = 6;
    std::uint32_t miniCutoff_ = 4096;
    std::uint32_t firstMiniFatSector_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> rootStreams_; // the streams among the root storage's children
    // Read on first need: only streams under the cutoff size live in the mini stream.
    mutable std::optional<std::vector<std::uint32_t>> miniFat_;
    mutable std::optional<std::vector<std::uint64_t>> miniStream_;
};

} // namespace qelvano::sheet
