#pragma once
// The package layer of .xlsx: parts in a ZIP archive, tied together by relationship
// parts ("_rels/<name>.rels") whose targets are relative to the source part's folder
// or absolute from the package root.
#include "sheet/ZipPackage.h"
#include "sheet/LoadLimits.h"

#include <QString>
#include <vector>

namespace qelvano::sheet::ooxml {

struct Relationship {
    QString id;
    QString type;   // a URI; compare by its last segment, see HasType
    QString target; // part name resolved against the source part, no leading "/"
    bool external = false;

    // True when the type URI ends in "/" + name ("worksheet", "sharedStrings", ...),
    // which holds for both the Transitional and the Strict namespaces.
    bool hasType(QStringView name) const;
};

// The relationships of sourcePart ("" for the package itself); empty when it has none.
std::vector<Relationship> ReadRelationships(const ZipPackage& zip, const QString& sourcePart, const LoadLimits& limits);

// Resolves a relationship target against the part it comes from: "worksheets/sheet1.xml"
// from "xl/workbook.xml" is "xl/worksheets/sheet1.xml"; "/xl/a.xml" is "xl/a.xml";
// "." and ".." steps are applied and %-escapes decoded.
QString ResolveTarget(const QString& sourcePart, const QString& target);

// Decodes the "_xHHHH_" escapes with which Excel stores characters XML cannot carry
// (such as "_x000D_" for a carriage return; "_x005F_" escapes the underscore itself).
QString DecodeExcelEscapes(const QString& text);

} // namespace qelvano::sheet::ooxml
