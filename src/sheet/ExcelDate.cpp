/*
 * Turns ISO 8601 text from cells of type "d" into Excel serial numbers. The entry point picks one
 * of three shapes by the first characters: a leading 'P' or '-' is a duration for DurationDays, a
 * ':' as the third character is a bare time for TimeOfDayAt, and anything else is read as a date
 * with an optional time. Dates become day counts through DaysFromCivil and are then moved to the
 * 1900 or 1904 epoch, while Digits and DecimalAt do all the number reading at fixed positions.
 */
#include "sheet/ExcelDate.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qelvano::sheet {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Moving January and February into the previous year makes each counted year start in March,
    // so a leap day falls last. Check: 1970-01-01 gives y=1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4*146097+135080-719468 = 0.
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
    // Succeeds only when all count characters form the number, so "1a" read as two digits fails on
    // the stop position.
    return ec == std::errc() && end == text.data() + at + count;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Digits with an optional fraction ("0.000") from `at`, moving `at` past them.
std::optional<double> DecimalAt(std::string_view text, std::size_t& at)
{
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Nothing is returned without a leading digit, and `at` moves only on success.
    if (end == at)
        return std::nullopt;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
    }
    double value = 0;
    // A trailing point with no digits after it is part of the range, and from_chars must consume
    // the whole range or the value is refused.
    const auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, value);
    if (ec != std::errc() || stop != text.data() + end)
        return std::nullopt;
    at = end;
    return value;
}

// "hh:mm" or "hh:mm:ss" with an optional fraction of a second, from `at`: the fraction of
// a day it names. `at` moves past it.
std::optional<double> TimeOfDayAt(std::string_view text, std::size_t& at)
{
    int hour, minute;
    // The size test keeps text[at + 2] inside the text. Example: "10:10:10" yields
    // (36000+600+10)/86400, about 0.4237 of a day.
    if (!Digits(text, at, 2, hour) || at + 2 >= text.size() || text[at + 2] != ':' || !Digits(text, at + 3, 2, minute))
        return std::nullopt;
    at += 5;
    double seconds = 0;
    if (at < text.size() && text[at] == ':') {
        int whole;
        // Two digits must follow the second colon; DecimalAt then reads the whole seconds and any
        // fraction, so "10:10:100" reaches the range test as 100 and is refused.
        if (!Digits(text, at + 1, 2, whole))
            return std::nullopt;
        at += 1;
        const auto s = DecimalAt(text, at);
        if (!s)
            return std::nullopt;
        seconds = *s;
    }
    // Hour 24 and seconds up to 60.999 still pass.
    if (hour > 24 || minute > 59 || seconds >= 61)
        return std::nullopt;
    return (hour * 3600.0 + minute * 60.0 + seconds) / 86400.0;
}

// An ISO 8601 duration of days, hours, minutes and seconds ("PT0H11M0.000S", "P1DT2H",
// "-PT30M"), in days. Years and months are refused: their length in days depends on when.
std::optional<double> DurationDays(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // At least three characters are needed: "P1D" is the shortest duration.
    if (text.size() < 3 || text.front() != 'P')
        return std::nullopt;
    std::size_t at = 1;
    double days = 0;
    bool inTime = false, any = false;
    // Designators in their order; each at most once.
    static constexpr char kOrder[] = {'D', 'H', 'M', 'S'};
    static constexpr double kDays[] = {1.0, 1.0 / 24, 1.0 / 1440, 1.0 / 86400};
    int next = 0;
    while (at < text.size()) {
        if (text[at] == 'T') {
            // A second 'T', or a 'T' that ends the text, is refused; after 'T' the search for a
            // designator starts at 'H'.
            if (inTime || at + 1 == text.size())
                return std::nullopt;
            inTime = true;
            next = std::max(next, 1);
            ++at;
            continue;
        }
        const auto value = DecimalAt(text, at);
        if (!value || at == text.size())
            return std::nullopt;
        const char unit = text[at++];
        int i = next;
        while (i < 4 && kOrder[i] != unit)
            ++i;
        // Designators are searched only from next onward, so a repeat or one out of order is
        // refused; 'D' must come before 'T' and H, M, S after it, which also turns away 'M' as
        // months. Example "PT0H11M0.000S": 0 h, 11 min and 0 s add up to 11/1440, about 0.00764
        // days.
        if (i == 4 || (i == 0) == inTime)
            return std::nullopt;
        days += *value * kDays[i];
        next = i + 1;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return negative ? -days : days;
}

} // namespace

std::optional<double> ExcelSerialFromIsoDate(std::string_view text, bool date1904)
{
    // Any text starting with '-' is read as a negative duration, never as a date.
    if (!text.empty() && (text.front() == 'P' || text.front() == '-'))
        return DurationDays(text);
    if (text.size() >= 3 && text[2] == ':') {
        std::size_t at = 0;
        const auto fraction = TimeOfDayAt(text, at);
        // Only a lone "Z" may follow the time.
        if (!fraction || (at < text.size() && text.substr(at) != "Z"))
            return std::nullopt;
        return fraction;
    }

    int year, month, day;
    // The size test comes before any index past the four year digits.
    if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day))
        return std::nullopt;
    // Excel's calendar has a 29 February 1900, its serial number 60.
    const bool phantomDay = year == 1900 && month == 2 && day == 29 && !date1904;
    if (month < 1 || month > 12 || day < 1 || (day > DaysInMonth(year, month) && !phantomDay))
        return std::nullopt;
    double fraction = 0;
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        ++at;
        const auto time = TimeOfDayAt(text, at);
        if (!time)
            return std::nullopt;
        fraction = *time;
    }
    if (at < text.size() && text.substr(at) != "Z")
        return std::nullopt;

    // DaysFromCivil has no such day, so the phantom serial is returned directly.
    if (phantomDay)
        return 60 + fraction;
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    double serial;
    if (date1904) {
        serial = static_cast<double>(days - DaysFromCivil(1904, 1, 1));
    } else {
        serial = static_cast<double>(days - DaysFromCivil(1899, 12, 30));
        // Example: 1900-01-01 lies 2 days after 1899-12-30, less one, giving 1; 1900-03-01 gives
        // 61 with no shift. In the 1904 system 1904-01-01 gives 0.
        if (days < DaysFromCivil(1900, 3, 1))
            serial -= 1; // Excel counts a 29 February 1900 that never was
    }
    return serial + fraction;
}

} // namespace qelvano::sheet
