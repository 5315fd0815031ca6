#include "output/TemplatePackage.h"

#include "platform/UserError.h"
#include "sheet/LoadLimits.h"
#include "sheet/OoxmlPackage.h"
#include "sheet/PartStream.h"
#include "sheet/ZipPackage.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

const char* LocalName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

[[noreturn]] void Damaged(const QString& what)
{
    throw UserError(what);
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

QString ZipErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

} // namespace

TemplatePackage::TemplatePackage(QByteArray bytes) : bytes_(std::move(bytes))
{
    zip_ = std::make_unique<sheet::ZipPackage>(bytes_);
}

TemplatePackage::~TemplatePackage() = default;

QString TemplatePackage::WorksheetPart(const QString& sheetName) const
{
    const sheet::LoadLimits limits;
    const auto packageRelationships = sheet::ooxml::ReadRelationships(*zip_, QString(), limits);
    QString workbookPart = u"xl/workbook.xml"_s;
    for (const auto& r : packageRelationships)
        if (r.hasType(u"officeDocument") && !r.external)
            workbookPart = r.target;

    const QByteArray workbook = Part(workbookPart);
    pugi::xml_document document;
    if (!document.load_buffer(workbook.constData(), std::size_t(workbook.size())))
        Damaged(u"工作簿“%1”不是有效的XML"_s.arg(workbookPart));
    QString id;
    for (pugi::xml_node sheets = document.document_element().first_child(); sheets; sheets = sheets.next_sibling()) {
        if (std::strcmp(LocalName(sheets.name()), "sheets") != 0)
            continue;
        for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
            if (QString::fromUtf8(s.attribute("name").value()) != sheetName)
                continue;
            // The relationship id is the attribute "id" in the relationships namespace.
            for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
                if (std::strchr(a.name(), ':') && std::strcmp(LocalName(a.name()), "id") == 0)
                    id = QString::fromUtf8(a.value());
        }
    }
    if (id.isEmpty())
        Damaged(u"没有名为“%1”的工作表"_s.arg(sheetName));
    for (const auto& r : sheet::ooxml::ReadRelationships(*zip_, workbookPart, limits))
        if (r.id == id && r.hasType(u"worksheet") && !r.external)
            return r.target;
    Damaged(u"工作表“%1”的关系已损坏"_s.arg(sheetName));
}

QByteArray TemplatePackage::Part(const QString& path) const
{
    const std::unique_ptr<sheet::PartStream> part = zip_->part(path);
    if (!part)
        Damaged(u"缺少“%1”"_s.arg(path));
    return sheet::ReadAll(*part, sheet::LoadLimits().maxSheetBytes);
}

void TemplatePackage::Replace(const QString& path, QByteArray bytes)
{
    replaced_[path] = std::move(bytes);
}

QByteArray TemplatePackage::Finish() const
{
    // libzip edits an archive in place: opened over a buffer of the template's bytes, with
    // the replaced parts given new content, closing it writes the new archive into that
    // buffer, copying each untouched member's stored bytes unchanged.
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(
        zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error));
    if (!buffer)
        throw std::bad_alloc();
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(buffer.get(), 0, &error));
    if (!archive) {
        const QString reason = ZipErrorText(&error);
        zip_error_fini(&error);
        Damaged(u"模板不是有效的ZIP文件（%1）"_s.arg(reason));
    }
    zip_source_keep(buffer.get()); // the archive frees its reference, the buffer stays ours
    for (const auto& [path, content] : replaced_) {
        const QByteArray name = path.toUtf8();
        const zip_int64_t index = zip_name_locate(archive.get(), name.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        if (index < 0)
            Damaged(u"缺少“%1”"_s.arg(path));
        zip_source_t* source = zip_source_buffer(archive.get(), content.constData(), zip_uint64_t(content.size()), 0);
        if (!source)
            throw std::bad_alloc();
        if (zip_file_replace(archive.get(), zip_uint64_t(index), source, 0) < 0) {
            zip_source_free(source);
            Damaged(u"无法替换“%1”（%2）"_s.arg(path, QString::fromLocal8Bit(zip_strerror(archive.get()))));
        }
        // The fastest deflate level: the sheets of a long list are large but simple, and
        // level 1 makes them nearly as small as the default level in a fraction of the time.
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive.get()) < 0)
        Damaged(u"无法生成工作簿（%1）"_s.arg(QString::fromLocal8Bit(zip_strerror(archive.get()))));
    archive.release(); // closed

    if (zip_source_open(buffer.get()) < 0)
        Damaged(u"无法读取生成的工作簿"_s);
    QByteArray out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer.get(), &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        out.reserve(qsizetype(stat.size));
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_source_read(buffer.get(), chunk, sizeof chunk);
        if (got < 0) {
            zip_source_close(buffer.get());
            Damaged(u"无法读取生成的工作簿"_s);
        }
        if (got == 0)
            break;
        out.append(chunk, qsizetype(got));
    }
    zip_source_close(buffer.get());
    return out;
}

} // namespace qelvano
