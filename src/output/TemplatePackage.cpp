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
    // A new archive in memory, member by member in the template's order: an untouched member
    // is copied as the template stores it (its compressed bytes, not inflated and deflated
    // again), a replaced one is deflated anew. Every member keeps the template's time stamp
    // and attributes, so that the same rows always make the same bytes.
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> inputSource(
        zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error));
    if (!inputSource)
        throw std::bad_alloc();
    std::unique_ptr<zip_t, ArchiveCloser> input(zip_open_from_source(inputSource.get(), ZIP_RDONLY, &error));
    if (!input) {
        const QString reason = ZipErrorText(&error);
        zip_error_fini(&error);
        Damaged(u"模板不是有效的ZIP文件（%1）"_s.arg(reason));
    }
    zip_source_keep(inputSource.get());

    std::unique_ptr<zip_source_t, SourceFreer> outputSource(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!outputSource)
        throw std::bad_alloc();
    std::unique_ptr<zip_t, ArchiveCloser> output(zip_open_from_source(outputSource.get(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!output)
        throw std::bad_alloc();
    zip_source_keep(outputSource.get()); // the archive frees its reference, the buffer stays ours
    const auto failed = [&](const QString& what) {
        Damaged(u"无法生成工作簿：%1（%2）"_s.arg(what, QString::fromLocal8Bit(zip_strerror(output.get()))));
    };

    std::map<QString, const QByteArray*> replaced;
    for (const auto& [path, content] : replaced_)
        replaced[path.toCaseFolded()] = &content;
    const zip_int64_t count = zip_get_num_entries(input.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char* rawName = zip_get_name(input.get(), index, ZIP_FL_ENC_RAW);
        zip_stat_t stat;
        if (!rawName || zip_stat_index(input.get(), index, 0, &stat) < 0)
            Damaged(u"模板的第 %1 个部件已损坏"_s.arg(i + 1));
        const QString name = QString::fromUtf8(stat.name);
        const auto found = replaced.find(name.toCaseFolded());
        zip_source_t* source = nullptr;
        if (found != replaced.end())
            source = zip_source_buffer(output.get(), found->second->constData(), zip_uint64_t(found->second->size()), 0);
        else
            source = zip_source_zip(output.get(), input.get(), index, ZIP_FL_COMPRESSED, 0, -1);
        if (!source)
            failed(name);
        const zip_int64_t added = zip_file_add(output.get(), rawName, source, ZIP_FL_ENC_GUESS);
        if (added < 0) {
            zip_source_free(source);
            failed(name);
        }
        const zip_uint64_t at = zip_uint64_t(added);
        if (found != replaced.end()) {
            // The fastest deflate level: the sheets of a long list are large but repetitive,
            // and level 1 takes a fraction of the time of libzip's default level 9 for a file
            // less than half as large again.
            zip_set_file_compression(output.get(), at, ZIP_CM_DEFLATE, 1);
        }
        if (stat.valid & ZIP_STAT_MTIME)
            zip_file_set_mtime(output.get(), at, stat.mtime, 0);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(input.get(), index, 0, &system, &attributes) == 0)
            zip_file_set_external_attributes(output.get(), at, 0, system, attributes);
        if (found != replaced.end())
            replaced.erase(found);
    }
    if (!replaced.empty())
        Damaged(u"缺少“%1”"_s.arg(replaced.begin()->first));
    if (zip_close(output.get()) < 0)
        failed(u"写入失败"_s);
    output.release(); // closed

    if (zip_source_open(outputSource.get()) < 0)
        Damaged(u"无法读取生成的工作簿"_s);
    QByteArray out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(outputSource.get(), &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        out.reserve(qsizetype(stat.size));
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_source_read(outputSource.get(), chunk, sizeof chunk);
        if (got < 0) {
            zip_source_close(outputSource.get());
            Damaged(u"无法读取生成的工作簿"_s);
        }
        if (got == 0)
            break;
        out.append(chunk, qsizetype(got));
    }
    zip_source_close(outputSource.get());
    return out;
}

} // namespace qelvano
