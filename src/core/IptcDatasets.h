#pragma once
// The IPTC fields the IPTC view edits, by the dataset names the views and zelvane-cli use, with
// the IPTC-IIM record each one is stored in.

#include <string>
#include <vector>

struct TIptcDataset {
    const char* Name; // "ImageCaption", "Keywords", ...
    const char* Key;  // Exiv2 key, "Iptc.Application2.Caption"
    bool Repeatable;  // one dataset per line (Keywords, SuppCategory)
    int MaxLength;    // bytes per dataset allowed by IPTC-IIM
};

// In the order the IPTC view shows them.
const std::vector<TIptcDataset>& IptcDatasets();
const TIptcDataset* FindIptcDataset(const std::string& name);

// "DateCreated" from the three date fields: eight digits, year, month and day, month and day
// padded to two digits. Empty when all three are empty. False, with a reason, for anything
// that is not a date of the Gregorian calendar.
bool IptcDateFromFields(const std::string& year, const std::string& month, const std::string& day,
                        std::string& date, std::string& reason);
// The three fields from a stored date: its digits 1-4, 5-6 and 7-8.
void IptcDateFields(const std::string& date, std::string& year, std::string& month,
                    std::string& day);
