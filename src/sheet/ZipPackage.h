#pragma once
// The ZIP archive of an .xlsx package, through libzip, over bytes held in memory. Only
// what every libzip build offers is used (stored and deflated members), so the reader
// behaves the same wherever it is built.
#include "sheet/PartStream.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>

struct zip;

namespace qelvano::sheet {

class ZipPackage {
public:
    // Opens the archive in data, which must outlive the package. Throws UserError
    // (Damaged) when data is no readable ZIP archive.
    explicit ZipPackage(QByteArrayView data);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // A member by its path ("xl/worksheets/sheet1.xml"), compared without letter case as
    // OPC part names are, empty steps ignored; null when absent or a folder. Its size is
    // the one the archive declares; its CRC-32 and length are checked as its last byte is
    // read. Parts are read one at a time: the archive is not shared between threads.
    std::unique_ptr<PartStream> part(const QString& path) const;

private:
    struct zip* archive_ = nullptr;
    QHash<QString, std::uint64_t> members_; // by the path's lookup key
};

} // namespace qelvano::sheet
