// Reads files out of a ZIP archive held in memory: the skin package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class ZipArchive {
public:
    // Reads the end record and the whole central directory. The archive does not copy the
    // bytes: they must outlive it (the skin buffer lives until the process ends). Nothing is
    // returned when there is no end record or the central directory does not parse.
    static std::optional<ZipArchive> Open(const uint8_t* data, size_t size);

    // Inflates the first entry, in directory order, whose name equals narrowName with ASCII
    // letters compared without case ("\" in the request reads as "/"). Nothing comes back for
    // a request of 256 or more characters, no such entry, an uncompressed size outside
    // [minSize, maxSize], or a damaged entry (bad offsets, sizes that do not match the data,
    // truncated data, CRC mismatch, a method other than stored or deflated).
    std::optional<std::vector<uint8_t>> Extract(std::string_view narrowName, size_t minSize, size_t maxSize) const;

    // The entries in directory order, as the central directory names them.
    size_t GetEntryCount() const { return m_entries.size(); }
    std::string_view GetEntryName(size_t index) const { return m_entries[index].name; }

private:
    struct Entry {
        std::string_view name;  // points into the archive bytes
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t uncompressedSize = 0;
        uint32_t localHeaderOffset = 0;
    };

    ZipArchive(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
    std::optional<std::vector<uint8_t>> Inflate(const Entry& entry) const;

    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
    std::vector<Entry> m_entries;
};
