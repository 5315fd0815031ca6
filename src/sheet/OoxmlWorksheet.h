#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/PartParsing.h"
#include "sheet/PartStream.h"
#include "sheet/SheetCells.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

namespace qelvano::sheet::ooxml {

// What the cells of a worksheet part refer to in the rest of the workbook.
struct WorksheetContext {
    const std::vector<QString>* sharedStrings = nullptr;
    bool date1904 = false;
};

// Reads <sheetData>: rows and cells with or without their "r" reference; cell types
// s, str, inlineStr, b, e, n and d; a formula <f> gives its cached <v>, and a formula
// saved without one reads as a formula with an empty text result.
std::unique_ptr<SheetCells> ReadWorksheet(PartStream* part, const QString& name, const WorksheetContext& context,
                                          const LoadLimits& limits);
// The same cells handed to `visitor` row by row. Throws RowsOutOfOrder when the part
// stores a row after a later one.
void StreamWorksheet(PartStream* part, const WorksheetContext& context, const LoadLimits& limits, RowVisitor& visitor);
std::unique_ptr<SheetCells> ParseWorksheet(QByteArrayView xml, const QString& name,
                                           const WorksheetContext& context, const LoadLimits& limits,
                                           PartParsing parsing = PartParsing::AsLoaded);

} // namespace qelvano::sheet::ooxml
