// ZIP reading after the PKWARE application note: end record, central directory, local headers.
#include "toolkit/core/ZipArchive.h"

#include "base/TextCodec.h"
#include "toolkit/core/ZipFormat.h"

#include <zlib.h>

#include <string>

namespace {

using namespace zip;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr size_t kMaxNameLength = 255;
// Deflate cannot expand more than 1032 to 1 (two one-bit codes per 258-byte match); a larger
// declared size is a lie, refused before anything is allocated for it.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

std::optional<ZipArchive> ZipArchive::Open(const uint8_t* data, size_t size)
{
    if (!data || size < kEndRecordSize) return std::nullopt;

    // 1. Find the end record: the last signature whose comment length reaches the end exactly.
    size_t endPos = size - kEndRecordSize;
    const size_t lowest = size - kEndRecordSize > kMaxCommentSize ? size - kEndRecordSize - kMaxCommentSize : 0;
    bool found = false;
    for (;;) {
        if (Read32(data + endPos) == kEndSignature && endPos + kEndRecordSize + Read16(data + endPos + 20) == size) {
            found = true;
            break;
        }
        if (endPos == lowest) break;
        --endPos;
    }
    if (!found) return std::nullopt;

    const uint8_t* end = data + endPos;
    const uint16_t entryCount = Read16(end + 10);
    const uint32_t directorySize = Read32(end + 12);
    const uint32_t directoryOffset = Read32(end + 16);
    if (uint64_t(directoryOffset) + directorySize > endPos) return std::nullopt;

    // 2. Read every central header; each must lie inside the directory.
    ZipArchive archive(data, size);
    archive.m_entries.reserve(entryCount);
    size_t pos = directoryOffset;
    const size_t directoryEnd = size_t(directoryOffset) + directorySize;
    for (uint16_t i = 0; i < entryCount; ++i) {
        if (directoryEnd - pos < kCentralHeaderSize) return std::nullopt;
        const uint8_t* h = data + pos;
        if (Read32(h) != kCentralSignature) return std::nullopt;
        const size_t nameLength = Read16(h + 28);
        const size_t variable = nameLength + Read16(h + 30) + Read16(h + 32);
        if (directoryEnd - pos - kCentralHeaderSize < variable) return std::nullopt;
        Entry entry;
        entry.flags = Read16(h + 8);
        entry.method = Read16(h + 10);
        entry.crc = Read32(h + 16);
        entry.compressedSize = Read32(h + 20);
        entry.uncompressedSize = Read32(h + 24);
        entry.localHeaderOffset = Read32(h + 42);
        entry.name = std::string_view(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        archive.m_entries.push_back(entry);
        pos += kCentralHeaderSize + variable;
    }
    return archive;
}

std::optional<std::vector<uint8_t>> ZipArchive::Extract(std::string_view narrowName, size_t minSize,
                                                        size_t maxSize) const
{
    if (narrowName.size() > kMaxNameLength) return std::nullopt;
    std::string name(narrowName);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    for (const Entry& entry : m_entries) {
        if (!EqualsNoCaseAscii(entry.name, name)) continue;
        // Only the first entry of that name counts, even when it is damaged.
        if (entry.uncompressedSize < minSize || entry.uncompressedSize > maxSize) return std::nullopt;
        return Inflate(entry);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ZipArchive::Inflate(const Entry& entry) const
{
    if (entry.flags & kFlagEncrypted) return std::nullopt;
    if (entry.method != kMethodStored && entry.method != kMethodDeflated) return std::nullopt;

    // The local header's own name and extra lengths place the data; its sizes may be zero
    // (a data descriptor follows the data), so the central directory's sizes are used.
    const size_t offset = entry.localHeaderOffset;
    if (offset > m_nSize || m_nSize - offset < kLocalHeaderSize) return std::nullopt;
    const uint8_t* local = m_pData + offset;
    if (Read32(local) != kLocalSignature) return std::nullopt;
    const uint64_t dataStart = uint64_t(offset) + kLocalHeaderSize + Read16(local + 26) + Read16(local + 28);
    if (dataStart + entry.compressedSize > m_nSize) return std::nullopt;
    const uint8_t* input = m_pData + dataStart;

    if (entry.method == kMethodStored) {
        if (entry.compressedSize != entry.uncompressedSize) return std::nullopt;
    } else if (entry.uncompressedSize > uint64_t(entry.compressedSize) * kMaxDeflateRatio + kDeflateSlack) {
        return std::nullopt;
    }

    std::vector<uint8_t> output;
    if (entry.method == kMethodStored) {
        output.assign(input, input + entry.compressedSize);
    } else {
        output.resize(entry.uncompressedSize);
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
        uint8_t empty = 0;
        stream.next_in = const_cast<Bytef*>(input);
        stream.avail_in = uInt(entry.compressedSize);
        stream.next_out = output.empty() ? &empty : output.data();
        stream.avail_out = uInt(output.size());
        const int status = inflate(&stream, Z_FINISH);
        const uLong produced = stream.total_out;
        const uLong consumed = stream.total_in;
        inflateEnd(&stream);
        // The stream must end exactly where both declared sizes say.
        if (status != Z_STREAM_END || produced != entry.uncompressedSize || consumed != entry.compressedSize) {
            return std::nullopt;
        }
    }

    const uLong crc = crc32(crc32(0L, Z_NULL, 0), output.empty() ? nullptr : output.data(), uInt(output.size()));
    if (uint32_t(crc) != entry.crc) return std::nullopt;
    return output;
}
