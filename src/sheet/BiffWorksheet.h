#pragma once
#include "sheet/BiffCodePage.h"
#include "sheet/LoadLimits.h"
#include "sheet/SheetCells.h"

#include <QByteArrayView>
#include <memory>
#include <optional>
#include <vector>

namespace qelvano::sheet::biff {

// Reads the cells of the worksheet substream whose BOF record lies at bofOffset of the
// workbook stream. Formulas give the result stored with them; nothing is recalculated.
// byteStrings is the code page of an Excel 5 or 95 stream, whose texts are bytes; none
// for Excel 97 and later.
std::unique_ptr<SheetCells> ReadWorksheet(QByteArrayView stream, std::size_t bofOffset, const QString& name,
                                          const std::vector<QString>& sharedStrings, const LoadLimits& limits,
                                          const std::optional<CodePage>& byteStrings = std::nullopt);

} // namespace qelvano::sheet::biff
