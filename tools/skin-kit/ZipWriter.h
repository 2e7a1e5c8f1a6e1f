// ZIP archives written in memory the way common packers write them: the skins of tests and fuzz
// inputs, the benchmark's package and a skin folder shown by the preview tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Files by name, in archive order.
using ZipFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

struct ZipEntry {
    std::string name;
    std::vector<uint8_t> data;  // the file's own bytes
    bool deflated = false;      // raw deflate at the best level, as the package is built; else stored
};

struct ZipWriteOptions {
    // Sizes and checksum after the data instead of in the local header (general flag bit 3), as
    // the build's packer writes them.
    bool dataDescriptor = false;
    // Extra field of every local header (the central headers have none).
    std::vector<uint8_t> localExtra;
};

// Where the writer put things, so that a test can damage an archive at known places.
struct ZipPlaces {
    std::vector<size_t> local;    // local header offsets
    std::vector<size_t> central;  // central header offsets
    std::vector<size_t> data;     // offsets of the entries' stored bytes
    std::vector<size_t> stored;   // lengths of the entries' stored bytes
    size_t end = 0;               // end record offset
};

std::vector<uint8_t> WriteZip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& options = {},
                              ZipPlaces* places = nullptr);

// Stored entries with their true checksums, in the given order.
std::vector<uint8_t> WriteStoredZip(const ZipFiles& files);

// A raw deflate stream of the bytes at the best level; empty when zlib fails.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& input);
