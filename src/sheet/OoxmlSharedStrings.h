#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/PartParsing.h"
#include "sheet/PartStream.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace qelvano::sheet::ooxml {

// The shared strings part: one text per <si>, the <t> of a plain string or the <t> of
// every rich-text run <r> joined; phonetic runs <rPh> are left out, "_xHHHH_" escapes
// decoded.
std::vector<QString> ReadSharedStrings(PartStream* part, const LoadLimits& limits);
std::vector<QString> ParseSharedStrings(QByteArrayView xml, PartParsing parsing = PartParsing::AsLoaded);

} // namespace qelvano::sheet::ooxml
