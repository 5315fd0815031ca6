#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/SheetCells.h"

#include <QByteArrayView>
#include <memory>
#include <vector>

namespace qelvano::sheet::biff {

// Reads the cells of the worksheet substream whose BOF record lies at bofOffset of the
// workbook stream. Formulas give the result stored with them; nothing is recalculated.
std::unique_ptr<SheetCells> ReadWorksheet(QByteArrayView stream, std::size_t bofOffset, const QString& name,
                                          const std::vector<QString>& sharedStrings, const LoadLimits& limits);

} // namespace qelvano::sheet::biff
