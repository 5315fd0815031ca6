#include "platform/FileVersion.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <optional>

#ifdef Q_OS_WIN
#include <string>
#include <vector>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

QString VersionText(std::uint32_t ms, std::uint32_t ls)
{
    return u"%1.%2.%3.%4"_s.arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

} // namespace

#ifdef Q_OS_WIN

QString FileVersionText(const QString& path)
{
    const std::wstring name = path.toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
    if (size == 0)
        return QString();
    try {
        std::vector<unsigned char> buffer(size);
        if (!GetFileVersionInfoW(name.c_str(), 0, size, buffer.data()))
            return u"-1"_s;
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
            return QString();
        return VersionText(info->dwFileVersionMS, info->dwFileVersionLS);
    } catch (...) {
        return u"-1"_s;
    }
}

#else

namespace {

// Our executables carry the fixed file information of a Windows version resource in the
// section ".qelvano_version" (see VersionResource.cpp). Other files may carry one
// somewhere in their bytes, as Windows executables do in their resources.
constexpr std::uint32_t kSignature = 0xFEEF04BDu;
constexpr std::uint32_t kStructVersion = 0x00010000u;
constexpr qsizetype kFixedInfoSize = 13 * 4;
const QByteArray kSectionName = QByteArrayLiteral(".qelvano_version");

struct ReadFailed {};

class Reader {
public:
    explicit Reader(QFile& file) : file_(file) {}

    // Bytes at an offset; fewer at the end of the file. Throws ReadFailed on an I/O error.
    QByteArray At(qint64 offset, qint64 size)
    {
        if (offset < 0 || size < 0 || offset > file_.size())
            return QByteArray();
        if (!file_.seek(offset))
            throw ReadFailed{};
        QByteArray bytes = file_.read(qMin(size, file_.size() - offset));
        if (file_.error() != QFileDevice::NoError)
            throw ReadFailed{};
        return bytes;
    }

private:
    QFile& file_;
};

std::uint64_t Field(const QByteArray& bytes, qsizetype offset, int width, bool bigEndian)
{
    if (offset < 0 || offset + width > bytes.size())
        return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) {
        const std::uint64_t byte = static_cast<unsigned char>(bytes[offset + (bigEndian ? i : width - 1 - i)]);
        v = (v << 8) | byte;
    }
    return v;
}

// The version of a fixed file information record that starts at offset, if one does.
std::optional<QString> RecordAt(const QByteArray& bytes, qsizetype offset, bool bigEndian)
{
    if (offset + kFixedInfoSize > bytes.size() || Field(bytes, offset, 4, bigEndian) != kSignature
        || Field(bytes, offset + 4, 4, bigEndian) != kStructVersion)
        return std::nullopt;
    return VersionText(std::uint32_t(Field(bytes, offset + 8, 4, bigEndian)),
                       std::uint32_t(Field(bytes, offset + 12, 4, bigEndian)));
}

// The record inside the version section of an ELF file; empty when there is none.
QString ElfVersion(Reader& reader, const QByteArray& ident)
{
    const bool is64 = ident[4] == 2;
    const bool bigEndian = ident[5] == 2;
    const QByteArray header = reader.At(0, is64 ? 64 : 52);
    auto field = [&](const QByteArray& b, qsizetype off, int width) { return Field(b, off, width, bigEndian); };
    const std::uint64_t shoff = is64 ? field(header, 0x28, 8) : field(header, 0x20, 4);
    const std::uint64_t shentsize = field(header, is64 ? 0x3A : 0x2E, 2);
    std::uint64_t shnum = field(header, is64 ? 0x3C : 0x30, 2);
    std::uint64_t shstrndx = field(header, is64 ? 0x3E : 0x32, 2);
    if (shoff == 0 || shentsize < (is64 ? 64u : 40u) || shoff > std::uint64_t(INT64_MAX))
        return QString();

    auto sectionHeader = [&](std::uint64_t index) {
        return reader.At(qint64(shoff + index * shentsize), qint64(shentsize));
    };
    // Counts too large for the file header live in the first section header.
    if (shnum == 0 || shstrndx == 0xFFFF) {
        const QByteArray first = sectionHeader(0);
        if (shnum == 0)
            shnum = is64 ? field(first, 0x20, 8) : field(first, 0x14, 4);
        if (shstrndx == 0xFFFF)
            shstrndx = field(first, is64 ? 0x28 : 0x18, 4);
    }
    if (shnum > 65536 * 16 || shstrndx >= shnum)
        return QString();

    auto offsetOf = [&](const QByteArray& sh) { return is64 ? field(sh, 0x18, 8) : field(sh, 0x10, 4); };
    auto sizeOf = [&](const QByteArray& sh) { return is64 ? field(sh, 0x20, 8) : field(sh, 0x14, 4); };
    const QByteArray names = sectionHeader(shstrndx);
    const std::uint64_t namesOffset = offsetOf(names);
    const std::uint64_t namesSize = sizeOf(names);

    for (std::uint64_t i = 0; i < shnum; ++i) {
        const QByteArray sh = sectionHeader(i);
        if (sh.size() < qsizetype(shentsize))
            return QString();
        const std::uint64_t nameOffset = field(sh, 0, 4);
        if (nameOffset + std::uint64_t(kSectionName.size()) >= namesSize)
            continue;
        const QByteArray name = reader.At(qint64(namesOffset + nameOffset), kSectionName.size() + 1);
        if (name != kSectionName + '\0')
            continue;
        constexpr std::uint32_t kNoBits = 8;
        if (field(sh, 4, 4) == kNoBits)
            return QString();
        // Instrumented builds may pad the record; it stays aligned to its 4-byte fields.
        const QByteArray section = reader.At(qint64(offsetOf(sh)), qint64(qMin<std::uint64_t>(sizeOf(sh), 4096)));
        for (qsizetype offset = 0; offset + kFixedInfoSize <= section.size(); offset += 4)
            if (std::optional<QString> version = RecordAt(section, offset, bigEndian))
                return *version;
        return QString();
    }
    return QString();
}

// The first record anywhere in the file, read in blocks that overlap by a record's size.
QString ScannedVersion(Reader& reader, qint64 fileSize)
{
    constexpr qint64 kBlock = 1 << 20;
    for (qint64 start = 0; start < fileSize; start += kBlock) {
        const QByteArray block = reader.At(start, kBlock + kFixedInfoSize - 1);
        for (qsizetype offset = 0; offset < qMin<qint64>(block.size(), kBlock); ++offset) {
            if (static_cast<unsigned char>(block[offset]) != 0xBD)
                continue;
            if (std::optional<QString> version = RecordAt(block, offset, false))
                return *version;
        }
    }
    return QString();
}

} // namespace

QString FileVersionText(const QString& path)
{
    // A file that is not there has no version information, as on Windows.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"-1"_s;
    try {
        Reader reader(file);
        const QByteArray ident = reader.At(0, 16);
        if (ident.size() == 16 && ident.startsWith("\x7F" "ELF") && (ident[4] == 1 || ident[4] == 2))
            return ElfVersion(reader, ident);
        return ScannedVersion(reader, file.size());
    } catch (const ReadFailed&) {
        return u"-1"_s;
    } catch (const std::bad_alloc&) {
        return u"-1"_s;
    }
}

#endif

} // namespace qelvano
