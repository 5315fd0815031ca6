/*
 * Thin wrappers over libgsf that open workbook containers held in memory and read their members
 * within size limits. Initialisation runs once and silences libgsf's log domains. The open and
 * lookup functions return null handles instead of errors, and GObjectUnref releases every handle.
 * Lookups compare names without letter case through ChildIndex, while CheckedSize, ReadChunks and
 * ReadAll turn a bad or oversized input into a UserError through Fail.
 */
#include "sheet/GsfContainer.h"

#include "sheet/LoadFailure.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <QStringList>

#include <mutex>

namespace qelvano::sheet {

void GObjectUnref::operator()(void* object) const
{
    // Null handles are skipped, so empty pointers can be destroyed.
    if (object)
        g_object_unref(object);
}

namespace {

void DropGsfChatter(const gchar*, GLogLevelFlags, const gchar*, gpointer)
{
    // libgsf reports a damaged container through warnings and failed assertions on the
    // way to returning an error; the reader turns that error into a message for the user.
}

} // namespace

void EnsureGsfInitialised()
{
    static std::once_flag once;
    // call_once runs the setup exactly once, even when first uses race.
    std::call_once(once, [] {
        gsf_init();
        // The handler takes every level, plus the fatal and recursion flags, in the four domains
        // libgsf logs under.
        for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:zip", "libgsf:open_pkg"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                              DropGsfChatter, nullptr);
    });
}

GsfInputPtr MemoryInput(QByteArrayView data)
{
    EnsureGsfInitialised();
    // FALSE tells libgsf not to free the bytes; they stay owned by the caller.
    return GsfInputPtr(gsf_input_memory_new(reinterpret_cast<const guint8*>(data.data()),
                                            static_cast<gsf_off_t>(data.size()), FALSE));
}

GsfInfilePtr OpenOle2(GsfInput* input)
{
    GError* error = nullptr;
    GsfInfile* file = gsf_infile_msole_new(input, &error);
    // The error text is dropped, so a null file is the only sign of failure the caller sees.
    if (error)
        g_error_free(error);
    return GsfInfilePtr(file);
}

GsfInfilePtr OpenZip(GsfInput* input)
{
    GError* error = nullptr;
    GsfInfile* file = gsf_infile_zip_new(input, &error);
    if (error)
        g_error_free(error);
    return GsfInfilePtr(file);
}

namespace {

// The index of the child whose name equals name without letter case, or -1.
int ChildIndex(GsfInfile* storage, const QString& name)
{
    const int count = gsf_infile_num_children(storage);
    // When names differ only in case, the first match in storage order wins; children without a
    // name are skipped.
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(storage, i);
        if (childName && QString::fromUtf8(childName).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

GsfInputPtr OleChild(GsfInfile* storage, const char* name)
{
    const int index = ChildIndex(storage, QString::fromLatin1(name));
    return GsfInputPtr(index < 0 ? nullptr : gsf_infile_child_by_index(storage, index));
}

GsfInputPtr ZipMember(GsfInfile* root, const QString& path)
{
    // Empty steps are skipped, so "/xl//a.xml" finds the same member as "xl/a.xml", and a path
    // made only of slashes finds nothing.
    const QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.isEmpty())
        return nullptr;
    GsfInputPtr current; // holds the storage we are in, below the root
    GsfInfile* storage = root;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const int index = ChildIndex(storage, steps[i]);
        if (index < 0)
            return nullptr;
        GsfInputPtr child(gsf_infile_child_by_index(storage, index));
        if (!child)
            return nullptr;
        const bool last = i + 1 == steps.size();
        // A child counts as a storage when it is an infile that reports zero or more children. A
        // member found at the last step must not be a storage, and every earlier step must be one.
        const bool isStorage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        if (last)
            return isStorage ? nullptr : std::move(child);
        if (!isStorage)
            return nullptr;
        // current owns the storage being walked and storage only borrows a pointer into it, so
        // this assignment keeps the next level alive and releases the previous one.
        current = std::move(child);
        storage = GSF_INFILE(current.get());
    }
    return nullptr;
}

std::int64_t CheckedSize(GsfInput* input, std::int64_t maxBytes)
{
    const gsf_off_t size = gsf_input_size(input);
    // A negative size means libgsf has no size for the input; a size equal to maxBytes is still
    // accepted.
    if (size < 0)
        Fail(LoadFailure::Damaged);
    if (size > maxBytes)
        Fail(LoadFailure::TooMuchData);
    return size;
}

void ReadChunks(GsfInput* input, std::int64_t maxBytes,
                const std::function<void(const char* data, std::size_t size)>& consume)
{
    const gsf_off_t size = CheckedSize(input, maxBytes);
    constexpr gsf_off_t kChunk = 64 * 1024;
    gsf_off_t remaining = size;
    while (remaining > 0) {
        const gsf_off_t n = std::min(kChunk, remaining);
        // With no buffer passed, libgsf returns its own bytes, and consume receives them before
        // the next read. A null return means the data ended early or could not be decoded.
        const guint8* data = gsf_input_read(input, static_cast<size_t>(n), nullptr);
        if (!data)
            Fail(LoadFailure::Damaged);
        remaining -= n;
        consume(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
    }
}

QByteArray ReadAll(GsfInput* input, std::int64_t maxBytes)
{
    QByteArray bytes;
    const gsf_off_t size = gsf_input_size(input);
    // Reserving only for a size within range avoids a huge allocation for an oversized input,
    // which ReadChunks then refuses.
    if (size > 0 && size <= maxBytes)
        bytes.reserve(static_cast<qsizetype>(size));
    ReadChunks(input, maxBytes, [&](const char* data, std::size_t n) {
        bytes.append(data, static_cast<qsizetype>(n));
    });
    return bytes;
}

} // namespace qelvano::sheet
