#pragma once
// The fast way through the long parts of a workbook. Nearly all of a worksheet is one
// long run of <row> elements inside <sheetData> (of the shared strings, <si> inside
// <sst>); expat, which reads the rest of the package, spends more time on that run than
// everything else the import does. So the run is cut after
// a row's end tag into slices of whole rows, each parsed by pugixml (in place, as a
// fragment, its tree dropped before the next) and walked into the same XmlHandler
// calls (or offered whole to XmlHandler::takeElement); expat reads what comes before
// and after the run, so the document's frame is checked as before. A cut inside a
// comment, CDATA section, attribute or anything else a slice cannot end in leaves that
// slice unparseable, so nothing but a true row end is ever taken for one. A long part is
// read, inflated and parsed in a second thread while the calling thread walks the slices
// already parsed.
#include "sheet/XmlPartReader.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qelvano::sheet {

// Thrown when the part is not one the slices can read exactly as expat would: not UTF-8,
// a slice pugixml refuses (damage, or a cut that was no row end), a row longer than
// several megabytes. Some handler calls may have been made; the caller starts again
// with ParseXmlPart, which reads anything well-formed and reports what is damaged.
struct SlicesDeclined {};

inline constexpr std::size_t kRowSliceBytes = 262144;

// The slice size of the parses that are given none, for the whole process; kRowSliceBytes
// unless set. A part over four slices (at most 64 KB) is read in a second thread, so the
// fuzz targets set a few dozen bytes here to take small inputs down that way, cut often.
void SetDefaultRowSliceBytes(std::size_t sliceBytes);

// Parses the part as ParseXmlPart(..., XmlNames::Prefixed, handler) would: the same
// handler calls, except that character data may come in other pieces. `container` and
// `element` are local names ("sheetData", "row"); sliceBytes is how much is read ahead
// before each cut (0: the default above). Throws UserError as ParseXmlPart, or
// SlicesDeclined.
void ParseRowSlices(PartStream* part, std::int64_t maxBytes, std::string_view container, std::string_view element,
                    XmlHandler& handler, std::size_t sliceBytes = 0);
void ParseRowSlices(QByteArrayView document, std::string_view container, std::string_view element,
                    XmlHandler& handler, std::size_t sliceBytes = 0);

// Back to the part's start, for the second parse after SlicesDeclined. Throws UserError
// (Damaged) when the part cannot be read again.
void RewindPart(PartStream* part);

} // namespace qelvano::sheet
