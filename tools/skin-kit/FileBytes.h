// A whole file's bytes, for the tools and benchmarks that read skin files from a folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Appends the file's bytes to `out`; false when it cannot be opened.
inline bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}
