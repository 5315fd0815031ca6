#pragma once
#include <optional>
#include <string_view>

namespace qelvano::sheet {

// The serial number Excel keeps for an ISO 8601 value as cells of type "d" store them:
// a date and time ("2024-03-01", "2024-03-01T12:30:00Z") counts days since 1899-12-30
// (with Excel's phantom 1900-02-29 before March 1900, so 1900-01-01 is 1 and 1900-02-29
// is 60), or since 1904-01-01 in workbooks using the 1904 date system; a time of day alone
// ("10:10:10") and a duration ("PT0H11M0.000S", "P1DT2H") are that fraction or number of
// days. Nothing for text of another shape.
std::optional<double> ExcelSerialFromIsoDate(std::string_view text, bool date1904);

} // namespace qelvano::sheet
