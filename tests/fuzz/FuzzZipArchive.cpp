// Fuzz target for the skin archive reader: any bytes as the archive, every entry extracted.
#include "toolkit/core/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<ZipArchive> zip = ZipArchive::Open(data, size);
    if (!zip) return 0;
    for (size_t i = 0; i < zip->GetEntryCount() && i < 64; ++i) {
        const std::string name(zip->GetEntryName(i));
        const std::optional<std::vector<uint8_t>> got = zip->Extract(name, 1, 1 << 20);
        if (got && (got->empty() || got->size() > (1u << 20))) std::abort();
        // The lookup ignores ASCII case, so the upper-case request finds the same first entry.
        std::string upper = name;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        }
        if (name.find('\\') == std::string::npos && zip->Extract(upper, 1, 1 << 20) != got) std::abort();
    }
    return 0;
}
