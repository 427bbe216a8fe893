/*
 * Holds the fixed table of IPTC datasets the views edit and converts the "DateCreated" field
 * between three text fields and its stored eight-digit form. IptcDatasets hands out the table in
 * its declared order, and FindIptcDataset looks an entry up by exact, case-sensitive name.
 * IptcDateFromFields checks and pads the fields, and IptcDateFields splits a stored date back into
 * them.
 */
#include "core/IptcDatasets.h"

#include <algorithm>
#include <cctype>

namespace {

// clang-format off
const std::vector<TIptcDataset> Datasets = {
    {"Copyright",          "Iptc.Application2.Copyright",             false, 128},
    {"ImageCaption",       "Iptc.Application2.Caption",               false, 2000},
    {"ImageCaptionWriter", "Iptc.Application2.Writer",                false, 32},
    {"ImageHeadline",      "Iptc.Application2.Headline",              false, 256},
    {"SpecialInstru",      "Iptc.Application2.SpecialInstructions",   false, 256},
    {"Keywords",           "Iptc.Application2.Keywords",              true,  64},
    {"Category",           "Iptc.Application2.Category",              false, 3},
    {"SuppCategory",       "Iptc.Application2.SuppCategory",          true,  32},
    {"Urgency",            "Iptc.Application2.Urgency",               false, 1},
    {"Byline",             "Iptc.Application2.Byline",                false, 32},
    {"BylineTitle",        "Iptc.Application2.BylineTitle",           false, 32},
    {"ImageCredit",        "Iptc.Application2.Credit",                false, 32},
    {"Source",             "Iptc.Application2.Source",                false, 32},
    {"ObjectName",         "Iptc.Application2.ObjectName",            false, 64},
    {"DateCreated",        "Iptc.Application2.DateCreated",           false, 8},
    {"City",               "Iptc.Application2.City",                  false, 32},
    {"State",              "Iptc.Application2.ProvinceState",         false, 32},
    // The "Country" field: IPTC's Country/Primary Location Name.
    {"LocationName",       "Iptc.Application2.CountryName",           false, 64},
    {"TransmissionRef",    "Iptc.Application2.TransmissionReference", false, 32},
};
// clang-format on

bool AllDigits(const std::string& text) {
    // True for an empty string, so callers reject empty fields first. The cast to unsigned char
    // keeps std::isdigit defined for bytes above 127.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string Padded(const std::string& digits, std::size_t width) {
    // Longer input comes back unchanged: Padded("7", 2) gives "07", and Padded("123", 2) gives
    // "123".
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

bool LeapYear(int year) {
    // Gregorian rule: 2024 and 2000 are leap years, but 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

const std::vector<TIptcDataset>& IptcDatasets() {
    return Datasets;
}

const TIptcDataset* FindIptcDataset(const std::string& name) {
    const auto it = std::find_if(Datasets.begin(), Datasets.end(),
                                 [&](const TIptcDataset& d) { return name == d.Name; });
    // The pointer is into the static table, so it stays valid for the whole run; it is nullptr
    // when no name matches.
    return it == Datasets.end() ? nullptr : &*it;
}

bool IptcDateFromFields(const std::string& year, const std::string& month, const std::string& day,
                        std::string& date, std::string& reason) {
    date.clear();
    // A blank date is allowed: it gives an empty date and leaves reason untouched.
    if (year.empty() && month.empty() && day.empty())
        return true;
    // The digit and length checks come before std::stoi, so stoi never throws. At most four digits
    // also keeps the year far from overflow.
    if (year.empty() || month.empty() || day.empty() || !AllDigits(year) || !AllDigits(month) ||
        !AllDigits(day) || year.size() > 4 || month.size() > 2 || day.size() > 2) {
        reason = "The date created needs a year of up to four digits, a month and a day.";
        return false;
    }
    const int y = std::stoi(year), m = std::stoi(month), d = std::stoi(day);
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gets one extra day in leap years. For example, 2024, 2, 29 passes (28 + 1), but
    // 2023, 2, 29 fails.
    if (m < 1 || m > 12 || d < 1 || d > Days[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0)) {
        reason = "The date created is not a date of the calendar.";
        return false;
    }
    // The typed strings are padded, not the parsed numbers. Year "24", month "3", day "5" gives
    // "00240305".
    date = Padded(year, 4) + Padded(month, 2) + Padded(day, 2);
    return true;
}

void IptcDateFields(const std::string& date, std::string& year, std::string& month,
                    std::string& day) {
    std::string digits;
    // Non-digits are dropped, so "2024-03-05" splits the same way as "20240305".
    for (unsigned char c : date)
        if (std::isdigit(c))
            digits += static_cast<char>(c);
    year = digits.substr(0, std::min<std::size_t>(4, digits.size()));
    // A short date leaves the later fields empty: "202403" gives "2024", "03" and "".
    month = digits.size() > 4 ? digits.substr(4, 2) : std::string();
    day = digits.size() > 6 ? digits.substr(6, 2) : std::string();
}
