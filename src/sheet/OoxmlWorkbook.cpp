#include "sheet/OoxmlWorkbook.h"

#include "sheet/LoadFailure.h"
#include "sheet/LoadedWorkbook.h"
#include "sheet/OoxmlPackage.h"
#include "sheet/OoxmlSharedStrings.h"
#include "sheet/OoxmlWorksheet.h"
#include "sheet/RowStream.h"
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
        ++depth_;
        if (name == "sheets") {
            inSheets_ = true;
        } else if (name == "sheet" && inSheets_) {
            const char* sheetName = Attribute(attributes, "name");
            const char* id = NamespacedAttribute(attributes, "relationships", "id");
            if (!id)
                Fail(LoadFailure::Damaged);
            // An entry that names no part leads nowhere: the other sheets are read.
            if (*id)
                sheets.push_back({QString::fromUtf8(sheetName ? sheetName : ""), QString::fromUtf8(id)});
        } else if (name == "workbookPr" && depth_ == 2) {
            // The workbook's own properties, a child of <workbook>; extensions of the same
            // name (x14:workbookPr inside <extLst>) say nothing of the date system.
            const char* value = Attribute(attributes, "date1904");
            date1904 = value && (std::string_view(value) == "1" || std::string_view(value) == "true");
        }
    }
    void endElement(std::string_view name) override
    {
        --depth_;
        if (name == "sheets")
            inSheets_ = false;
    }

private:
    bool inSheets_ = false;
    int depth_ = 0; // of the element being read; <workbook> is 1
};

// The shared state of a package: the file's bytes and what all sheets need.
struct Package {
    QByteArray file;
    std::unique_ptr<ZipPackage> zip;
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

// A worksheet of the package, in workbook order.
struct WorksheetPart {
    QString name;
    QString target;
};

// Opens the package and reads what all sheets need; lists the worksheets in workbook
// order (chart, dialog and macro sheets left out).
std::shared_ptr<Package> OpenPackage(const QByteArray& file, const LoadLimits& limits,
                                     std::vector<WorksheetPart>& worksheets)
{
    auto package = std::make_shared<Package>();
    package->file = file;
    package->zip = std::make_unique<ZipPackage>(package->file);
    const ZipPackage& zip = *package->zip;

    const auto packageRelationships = ReadRelationships(zip, QString(), limits);
    const Relationship* office = FindByType(packageRelationships, u"officeDocument");
    const QString workbookPart = office ? office->target : QStringLiteral("xl/workbook.xml");
    const std::unique_ptr<PartStream> workbookInput = zip.part(workbookPart);
    if (!workbookInput) {
        if (zip.part(QStringLiteral("xl/workbook.bin")))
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
        const std::unique_ptr<PartStream> part = zip.part(strings->target);
        if (!part)
            Fail(LoadFailure::Damaged);
        package->sharedStrings = ReadSharedStrings(part.get(), limits);
    }

    for (const SheetEntry& sheet : workbookXml.sheets) {
        const Relationship* r = FindById(relationships, sheet.relationshipId);
        if (!r || r->external)
            Fail(LoadFailure::Damaged);
        if (r->hasType(u"worksheet"))
            worksheets.push_back({sheet.name, r->target});
    }
    return package;
}

std::unique_ptr<PartStream> WorksheetInput(const Package& package, const WorksheetPart& sheet)
{
    std::unique_ptr<PartStream> part = package.zip->part(sheet.target);
    if (!part)
        Fail(LoadFailure::Damaged);
    return part;
}

} // namespace

std::unique_ptr<Workbook> ReadXlsxFile(const QByteArray& file, const LoadLimits& limits)
{
    std::vector<WorksheetPart> worksheets;
    const std::shared_ptr<Package> package = OpenPackage(file, limits, worksheets);
    auto workbook = std::make_unique<LoadedWorkbook>();
    for (const WorksheetPart& sheet : worksheets) {
        workbook->addWorksheet([package, sheet, limits] {
            const WorksheetContext context{&package->sharedStrings, package->date1904};
            return ReadWorksheet(WorksheetInput(*package, sheet).get(), sheet.name, context, limits);
        });
    }
    workbook->readFirstWorksheet();
    return workbook;
}

void VisitFirstXlsxWorksheetRows(const QByteArray& file, const LoadLimits& limits, RowVisitor& visitor)
{
    std::vector<WorksheetPart> worksheets;
    const std::shared_ptr<Package> package = OpenPackage(file, limits, worksheets);
    if (worksheets.empty())
        Fail(LoadFailure::NoWorksheet);
    const WorksheetContext context{&package->sharedStrings, package->date1904};
    try {
        StreamWorksheet(WorksheetInput(*package, worksheets[0]).get(), context, limits, visitor);
    } catch (const RowsOutOfOrder&) {
        // No writer we know of does this; read the sheet whole and put it in order.
        visitor.restart();
        const std::unique_ptr<SheetCells> cells =
            ReadWorksheet(WorksheetInput(*package, worksheets[0]).get(), worksheets[0].name, context, limits);
        cells->finish();
        VisitRows(*cells, visitor);
    }
}

} // namespace qelvano::sheet::ooxml
