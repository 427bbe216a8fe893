#include "core/platform/PhysicalMemory.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::uint64_t MemAvailable() {
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    std::uint64_t value = 0;
    while (in >> key >> value) {
        std::getline(in, unit);
        if (key == "MemAvailable:")
            return value * 1024; // kB
    }
    return 0;
}

bool ReadNumber(const std::string& path, std::uint64_t& value) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false; // missing, or "max"
    value = std::stoull(text);
    return true;
}

// A field of memory.stat, 0 when it is missing.
std::uint64_t StatField(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string key;
    std::uint64_t value = 0;
    while (in >> key >> value)
        if (key == name)
            return value;
    return 0;
}

// What the control group's limit leaves (cgroup v2, else v1); 0 when there is no limit. Its
// usage counts the page cache, of which the inactive file pages are given back on demand.
std::uint64_t CgroupHeadroom() {
    std::uint64_t limit = 0, used = 0;
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("0::", 0) == 0) {
            const std::string dir = "/sys/fs/cgroup" + line.substr(3);
            if (ReadNumber(dir + "/memory.max", limit) && ReadNumber(dir + "/memory.current", used))
                used -= std::min(used, StatField(dir + "/memory.stat", "inactive_file"));
        }
    const std::string v1 = "/sys/fs/cgroup/memory/";
    if (limit == 0 && ReadNumber(v1 + "memory.limit_in_bytes", limit) &&
        ReadNumber(v1 + "memory.usage_in_bytes", used))
        used -= std::min(used, StatField(v1 + "memory.stat", "total_inactive_file"));
    if (limit == 0 || limit >= (std::uint64_t(1) << 62)) // v1 writes "no limit" as a huge number
        return 0;
    return limit > used ? limit - used : 1;
}

} // namespace

std::uint64_t AvailablePhysicalMemory() {
    const std::uint64_t available = MemAvailable();
    const std::uint64_t headroom = CgroupHeadroom();
    if (available == 0 || headroom == 0)
        return std::max(available, headroom);
    return std::min(available, headroom);
}
