#include "sheet/ZipPackage.h"

#include "sheet/LoadFailure.h"

#include <QStringList>

#include <zip.h>

#include <cstring>
#include <new>

namespace qelvano::sheet {

namespace {

// The key under which a path is looked up: empty steps dropped, letter case folded.
QString LookupKey(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')).toCaseFolded();
}

// One member, inflated as it is read. libzip checks the member's CRC-32 and length when a
// read reaches its end, so the last byte is always followed by one more read that must
// find the end; a member whose declared size is zero is checked when it is opened.
class ZipPart final : public PartStream {
public:
    ZipPart(zip_t* archive, zip_uint64_t index, std::int64_t size) : archive_(archive), index_(index), size_(size)
    {
        open();
    }

    std::int64_t size() const override { return size_; }

    void read(char* into, std::size_t n) override
    {
        if (static_cast<std::int64_t>(n) > size_ - position_)
            Fail(LoadFailure::Damaged);
        while (n > 0) {
            const zip_int64_t got = zip_fread(file_.get(), into, n);
            if (got <= 0)
                Fail(LoadFailure::Damaged); // corrupt deflate data, or fewer bytes than declared
            into += got;
            n -= static_cast<std::size_t>(got);
            position_ += got;
        }
        if (position_ == size_)
            checkEnd();
    }

    void rewind() override
    {
        file_.reset();
        open();
    }

private:
    struct FileCloser {
        void operator()(zip_file_t* file) const { zip_fclose(file); }
    };

    void open()
    {
        file_.reset(zip_fopen_index(archive_, index_, 0));
        if (!file_)
            Fail(LoadFailure::Damaged); // an unsupported method, an encrypted member, a broken header
        position_ = 0;
        if (size_ == 0)
            checkEnd();
    }

    // Past the declared end the member must end: this read is where libzip compares the
    // CRC-32 and the length with the archive's entry.
    void checkEnd()
    {
        char extra;
        if (zip_fread(file_.get(), &extra, 1) != 0)
            Fail(LoadFailure::Damaged);
    }

    zip_t* archive_;
    zip_uint64_t index_;
    std::int64_t size_;
    std::unique_ptr<zip_file_t, FileCloser> file_;
    std::int64_t position_ = 0;
};

} // namespace

ZipPackage::ZipPackage(QByteArrayView data)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), static_cast<zip_uint64_t>(data.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw std::bad_alloc();
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive_) {
        zip_source_free(source);
        Fail(LoadFailure::Damaged);
    }
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name || !*name || name[std::strlen(name) - 1] == '/')
            continue; // folders
        // The first of several members whose names differ only in letter case is the one read.
        const QString key = LookupKey(QString::fromUtf8(name));
        if (!members_.contains(key))
            members_.insert(key, static_cast<std::uint64_t>(i));
    }
}

ZipPackage::~ZipPackage()
{
    zip_discard(archive_);
}

std::unique_ptr<PartStream> ZipPackage::part(const QString& path) const
{
    const auto it = members_.constFind(LookupKey(path));
    if (it == members_.cend())
        return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, it.value(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > static_cast<zip_uint64_t>(INT64_MAX))
        Fail(LoadFailure::Damaged);
    return std::make_unique<ZipPart>(archive_, it.value(), static_cast<std::int64_t>(stat.size));
}

} // namespace qelvano::sheet
