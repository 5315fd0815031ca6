#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/PartParsing.h"

#include <QByteArrayView>
#include <QString>

#include <gsf/gsf-input.h>
#include <vector>

namespace qelvano::sheet::ooxml {

// The shared strings part: one text per <si>, the <t> of a plain string or the <t> of
// every rich-text run <r> joined; phonetic runs <rPh> are left out, "_xHHHH_" escapes
// decoded.
std::vector<QString> ReadSharedStrings(GsfInput* part, const LoadLimits& limits);
std::vector<QString> ParseSharedStrings(QByteArrayView xml, PartParsing parsing = PartParsing::AsLoaded);

} // namespace qelvano::sheet::ooxml
