#include "sheet/ExcelDate.h"

#include <charconv>

namespace qelvano::sheet {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + count, value);
    return ec == std::errc() && end == text.data() + at + count;
}

} // namespace

std::optional<double> ExcelSerialFromIsoDate(std::string_view text, bool date1904)
{
    int year, month, day;
    if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    double fraction = 0;
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        int hour, minute, second = 0;
        if (!Digits(text, at + 1, 2, hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !Digits(text, at + 4, 2, minute))
            return std::nullopt;
        at += 6;
        double seconds = 0;
        if (at < text.size() && text[at] == ':') {
            if (!Digits(text, at + 1, 2, second))
                return std::nullopt;
            seconds = second;
            at += 3;
            if (at < text.size() && text[at] == '.') {
                std::size_t end = at + 1;
                while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                    ++end;
                double part = 0;
                std::from_chars(text.data() + at, text.data() + end, part);
                seconds += part;
                at = end;
            }
        }
        if (hour > 24 || minute > 59 || seconds >= 61)
            return std::nullopt;
        fraction = (hour * 3600.0 + minute * 60.0 + seconds) / 86400.0;
    }
    if (at < text.size() && text.substr(at) != "Z")
        return std::nullopt;

    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    double serial;
    if (date1904) {
        serial = static_cast<double>(days - DaysFromCivil(1904, 1, 1));
    } else {
        serial = static_cast<double>(days - DaysFromCivil(1899, 12, 30));
        if (days < DaysFromCivil(1900, 3, 1))
            serial -= 1; // Excel counts a 29 February 1900 that never was
    }
    return serial + fraction;
}

} // namespace qelvano::sheet
