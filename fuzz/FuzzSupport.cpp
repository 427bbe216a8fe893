#include "FuzzSupport.h"

#include "core/LoadLimits.h"
#include "core/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

void FuzzSetUp() {
    // The engine's messages are expected; printing them would only slow the runs down.
    SetMessageSink([](const TMessage& message) {
        return message.Buttons == TMessageButtons::YesNo ? TMessageResult::Yes : TMessageResult::Ok;
    });
    // Well below the fuzzer's 2 GB limit: larger images must be refused, not loaded.
    SetImageMemoryCap(std::uint64_t(256) << 20);
}

const std::string& FuzzFile(const std::uint8_t* data, std::size_t size, const std::string& ext) {
    static std::map<std::string, std::string> paths;
    std::string& path = paths[ext];
    if (path.empty()) {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/zelvane-fuzz-" + std::to_string(getpid()) + ext;
        std::atexit([] {
            for (const auto& [ext, path] : paths)
                std::remove(path.c_str());
        });
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
