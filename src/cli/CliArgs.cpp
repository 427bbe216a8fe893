/*
 * Turns a command's argument list into flags, value options and positional file names in one pass,
 * then answers typed queries about those values. The constructor checks each option against the
 * value and flag lists that the command declares, and throws TUsageError on any it does not know.
 * Value gives the last occurrence of an option, while Values gives every occurrence in order.
 * Number, Integer and Param parse the text and check its range only when they are asked, so a bad
 * value surfaces at the first query for it.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

TCliArgs::TCliArgs(std::vector<std::string> args, const std::vector<std::string>& valueOptions,
                   const std::vector<std::string>& flagOptions) {
    auto known = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only text longer than "--" counts as an option, so a bare "--" or a single-dash word
        // such as "-x" is kept as a positional file.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            std::string name = arg.substr(2);
            std::string value;
            const auto eq = name.find('=');
            const bool inlineValue = eq != std::string::npos;
            if (inlineValue) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            // A flag written with "=" is not taken as a flag: "--list=1" falls through to the
            // value list and is then rejected as unknown unless "list" is also a value option.
            if (known(flagOptions, name) && !inlineValue) {
                flags_.push_back(name);
            } else if (known(valueOptions, name)) {
                if (!inlineValue) {
                    if (i + 1 >= args.size())
                        throw TUsageError{"option --" + name + " needs a value"};
                    // The next argument is consumed even if it starts with "--", so "--low --high"
                    // gives low the value "--high".
                    value = args[++i];
                }
                // values_ keeps only the last value given for a name, while allValues_ keeps every
                // occurrence in command-line order for Values.
                values_[name] = value;
                allValues_.emplace_back(name, value);
            } else {
                throw TUsageError{"unknown option --" + name};
            }
        } else {
            // Every positional is a file; the engine reads "" as the document's own file, which
            // would make a batch command overwrite its input.
            if (arg.empty())
                throw TUsageError{"a file argument is empty"};
            positionals_.push_back(arg);
        }
    }
}

void TCliArgs::ExpectPositionals(std::size_t n) const {
    if (positionals_.size() != n)
        throw TUsageError{"expected " + std::to_string(n) + " file argument" + (n == 1 ? "" : "s")};
}

bool TCliArgs::Has(const std::string& name) const {
    return values_.count(name) > 0;
}

// When an option was repeated, the result is the last value given for it.
std::optional<std::string> TCliArgs::Value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> TCliArgs::Values(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [option, value] : allValues_)
        if (option == name)
            values.push_back(value);
    return values;
}

double TCliArgs::Number(const std::string& name, double fallback, double min, double max) const {
    auto text = Value(name);
    if (!text)
        return fallback;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text->c_str(), &end);
    // strtod on "" leaves end at a '\0', so an empty text needs its own check; "3x" stops at 'x'
    // and "1e400" sets ERANGE, and both are rejected.
    if (text->empty() || *end != '\0' || errno != 0 || !std::isfinite(value))
        throw TUsageError{"--" + name + " expects a number, not '" + *text + "'"};
    if (value < min || value > max)
        throw TUsageError{"--" + name + " must lie between " + std::to_string(min) + " and " +
                          std::to_string(max)};
    return value;
}

int TCliArgs::Integer(const std::string& name, int fallback, int min, int max) const {
    auto text = Value(name);
    if (!text)
        return fallback;
    char* end = nullptr;
    errno = 0;
    // The long is range-checked against the int bounds before the cast, so the cast cannot
    // overflow.
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || errno != 0)
        throw TUsageError{"--" + name + " expects a whole number, not '" + *text + "'"};
    if (value < min || value > max)
        throw TUsageError{"--" + name + " must lie between " + std::to_string(min) + " and " +
                          std::to_string(max)};
    return static_cast<int>(value);
}

bool TCliArgs::Flag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

double TCliArgs::Param(const TParamInfo& param) const {
    // Uses the parameter's own default and upper bound.
    return Param(param, param.Default, param.Max);
}

double TCliArgs::Param(const TParamInfo& param, double fallback, double max) const {
    auto text = Value(param.Name);
    if (!text)
        return param.InPrecision(fallback);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text->c_str(), &end);
    // For an Integer parameter, "2.5" fails this test while "3" and "3.0" pass.
    const bool whole = param.Type != TParamType::Integer || value == std::floor(value);
    if (text->empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || !whole)
        throw TUsageError{"--" + std::string(param.Name) +
                          (param.Type == TParamType::Integer ? " expects a whole number, not '"
                                                             : " expects a number, not '") +
                          *text + "'"};
    // The caller's max replaces Max on a copy, so both the range check and the message show the
    // narrowed bound.
    TParamInfo bounded = param;
    bounded.Max = max;
    if (!bounded.InRange(value))
        throw TUsageError{"--" + std::string(param.Name) + " must lie between " +
                          RangeText(bounded)};
    return param.InPrecision(value);
}
