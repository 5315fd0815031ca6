#include "sheet/OoxmlWorkbook.h"

#include "sheet/GsfContainer.h"
#include "sheet/LoadFailure.h"
#include "sheet/LoadedWorkbook.h"
#include "sheet/OoxmlPackage.h"
#include "sheet/OoxmlSharedStrings.h"
#include "sheet/OoxmlWorksheet.h"
#include "sheet/XmlPartReader.h"

namespace qelvano::sheet::ooxml {

namespace {

struct SheetEntry {
    QString name;
    QString relationshipId;
};

class WorkbookHandler final : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;
    bool date1904 = false;

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "sheets") {
            inSheets_ = true;
        } else if (name == "sheet" && inSheets_) {
            const char* sheetName = Attribute(attributes, "name");
            const char* id = NamespacedAttribute(attributes, "relationships", "id");
            if (!id)
                Fail(LoadFailure::Damaged);
            sheets.push_back({QString::fromUtf8(sheetName ? sheetName : ""), QString::fromUtf8(id)});
        } else if (name == "workbookPr") {
            const char* value = Attribute(attributes, "date1904");
            date1904 = value && (std::string_view(value) == "1" || std::string_view(value) == "true");
        }
    }
    void endElement(std::string_view name) override
    {
        if (name == "sheets")
            inSheets_ = false;
    }

private:
    bool inSheets_ = false;
};

// The shared state of a package: the file's bytes and what all sheets need.
struct Package {
    QByteArray file;
    GsfInputPtr input;
    GsfInfilePtr zip;
    std::vector<QString> sharedStrings;
    bool date1904 = false;
};

const Relationship* FindById(const std::vector<Relationship>& relationships, const QString& id)
{
    for (const Relationship& r : relationships)
        if (r.id == id)
            return &r;
    return nullptr;
}

const Relationship* FindByType(const std::vector<Relationship>& relationships, QStringView type)
{
    for (const Relationship& r : relationships)
        if (!r.external && r.hasType(type))
            return &r;
    return nullptr;
}

} // namespace

std::unique_ptr<Workbook> ReadXlsxFile(const QByteArray& file, const LoadLimits& limits)
{
    auto package = std::make_shared<Package>();
    package->file = file;
    package->input = MemoryInput(package->file);
    package->zip = OpenZip(package->input.get());
    if (!package->zip)
        Fail(LoadFailure::Damaged);
    GsfInfile* zip = package->zip.get();

    const auto packageRelationships = ReadRelationships(zip, QString(), limits);
    const Relationship* office = FindByType(packageRelationships, u"officeDocument");
    const QString workbookPart = office ? office->target : QStringLiteral("xl/workbook.xml");
    GsfInputPtr workbookInput = ZipMember(zip, workbookPart);
    if (!workbookInput) {
        if (ZipMember(zip, QStringLiteral("xl/workbook.bin")))
            Fail(LoadFailure::BinaryXlsb);
        Fail(LoadFailure::NotWorkbook); // some other ZIP: a Word document, an OpenDocument file...
    }
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        Fail(LoadFailure::BinaryXlsb);

    WorkbookHandler workbookXml;
    ParseXmlPart(workbookInput.get(), limits.maxSmallPartBytes, XmlNames::Namespaced, workbookXml);
    package->date1904 = workbookXml.date1904;
    const auto relationships = ReadRelationships(zip, workbookPart, limits);

    if (const Relationship* strings = FindByType(relationships, u"sharedStrings")) {
        GsfInputPtr part = ZipMember(zip, strings->target);
        if (!part)
            Fail(LoadFailure::Damaged);
        package->sharedStrings = ReadSharedStrings(part.get(), limits);
    }

    auto workbook = std::make_unique<LoadedWorkbook>();
    for (const SheetEntry& sheet : workbookXml.sheets) {
        const Relationship* r = FindById(relationships, sheet.relationshipId);
        if (!r || r->external)
            Fail(LoadFailure::Damaged);
        if (!r->hasType(u"worksheet"))
            continue; // chart sheets, dialog sheets, macro sheets
        workbook->addWorksheet([package, name = sheet.name, target = r->target, limits] {
            GsfInputPtr part = ZipMember(package->zip.get(), target);
            if (!part)
                Fail(LoadFailure::Damaged);
            const WorksheetContext context{&package->sharedStrings, package->date1904};
            return ReadWorksheet(part.get(), name, context, limits);
        });
    }
    workbook->readFirstWorksheet();
    return workbook;
}

} // namespace qelvano::sheet::ooxml
