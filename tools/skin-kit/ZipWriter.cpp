// ZIP archives written in memory.
#include "tools/skin-kit/ZipWriter.h"

#include "toolkit/core/ZipFormat.h"

#include <zlib.h>

namespace {

using namespace zip;
// Builds the archive in one pass over the entries: each local header and its data go straight to
// the output, while the matching directory record gathers in a second buffer that is appended at
// the end, before the closing record. Every record is made of little-endian fields from Put16 and
// Put32. The timestamp is fixed, so it brings no variation between runs. Offsets are noted along
// the way and handed back on request.
constexpr uint32_t kVersion = 20;
// Month 1 shifted left by 5 bits plus day 1 makes 0x21; the year field counts from 1980 and is 0.
constexpr uint32_t kDosDate = 0x21;  // 1 January 1980, at time 0

// Writes the low byte first and drops everything above 16 bits: 0x0314 becomes 14 03.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

// An empty result means failure, since even empty input deflates to a few bytes.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& input)
{
    z_stream z{};
    // Negative window bits leave out the zlib header and checksum, which ZIP entries do not carry.
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The bound covers the worst case, so a single deflate call with Z_FINISH can complete the
    // stream.
    std::vector<uint8_t> out(deflateBound(&z, uLong(input.size())));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = uInt(input.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(done ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

std::vector<uint8_t> WriteZip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& options, ZipPlaces* places)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> central;
    ZipPlaces where;
    const uint32_t flags = options.dataDescriptor ? kFlagDescriptor : 0;
    const bool descriptor = options.dataDescriptor;
    for (const ZipEntry& e : entries) {
        const std::vector<uint8_t> stored = e.deflated ? RawDeflate(e.data) : e.data;
        const uint32_t method = e.deflated ? kMethodDeflated : kMethodStored;
        // The checksum covers the data before compression, whichever method is used.
        const uint32_t crc = uint32_t(crc32(0, e.data.data(), uInt(e.data.size())));
        const uint32_t offset = uint32_t(out.size());
        where.local.push_back(offset);
        Put32(out, kLocalSignature);
        Put16(out, kVersion);
        Put16(out, flags);
        Put16(out, method);
        Put16(out, 0);
        Put16(out, kDosDate);
        // With a descriptor, the checksum and sizes are zero here and follow the data instead; the
        // directory record holds the real values in both cases.
        Put32(out, descriptor ? 0 : crc);
        Put32(out, descriptor ? 0 : uint32_t(stored.size()));
        Put32(out, descriptor ? 0 : uint32_t(e.data.size()));
        Put16(out, uint32_t(e.name.size()));
        Put16(out, uint32_t(options.localExtra.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), options.localExtra.begin(), options.localExtra.end());
        where.data.push_back(out.size());
        where.stored.push_back(stored.size());
        out.insert(out.end(), stored.begin(), stored.end());
        if (descriptor) {
            Put32(out, kDescriptorSignature);
            Put32(out, crc);
            Put32(out, uint32_t(stored.size()));
            Put32(out, uint32_t(e.data.size()));
        }

        where.central.push_back(central.size());
        Put32(central, kCentralSignature);
        Put16(central, kVersion);  // made by
        Put16(central, kVersion);  // needed
        Put16(central, flags);
        Put16(central, method);
        Put16(central, 0);
        Put16(central, kDosDate);
        Put32(central, crc);
        Put32(central, uint32_t(stored.size()));
        Put32(central, uint32_t(e.data.size()));
        Put16(central, uint32_t(e.name.size()));
        // localExtra goes into the local header only, so the data's start must be worked out from
        // the local header's lengths, not from this record.
        Put16(central, 0);  // extra field
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        Put32(central, 0);  // external attributes
        Put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    // These positions were relative to the directory buffer; its place in the archive is known
    // only now.
    for (size_t& at : where.central) at += directoryOffset;
    out.insert(out.end(), central.begin(), central.end());
    where.end = out.size();
    Put32(out, kEndSignature);
    Put16(out, 0);
    Put16(out, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same on a
    // single disk.
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(central.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    if (places != nullptr) *places = where;
    return out;
}

std::vector<uint8_t> WriteStoredZip(const ZipFiles& files)
{
    std::vector<ZipEntry> entries;
    entries.reserve(files.size());
    for (const auto& file : files) entries.push_back({file.first, file.second, false});
    return WriteZip(entries);
}
