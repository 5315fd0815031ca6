#pragma once

namespace qelvano::sheet::ooxml {

// How a part held in memory is parsed: as the loader parses it, or by expat alone (what
// the loader falls back on), so that the two can be compared.
enum class PartParsing { AsLoaded, ExpatOnly };

} // namespace qelvano::sheet::ooxml
