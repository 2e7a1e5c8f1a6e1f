// The shortcut file's parts, each read within its own bounds: the header, the item list, the link
// information, the texts and the extra blocks.
#include "uninstall/ShellLinkFile.h"

#include <cstdint>
#include <cstring>

namespace {

const uint32_t kHeaderSize = 0x4C;
// The class of the shell's link: 00021401-0000-0000-C000-000000000046, as it is stored.
const unsigned char kLinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
const uint32_t kHasItemList = 0x1;
const uint32_t kHasLinkInfo = 0x2;
const uint32_t kIsUnicode = 0x80;
const uint32_t kForceNoLinkInfo = 0x100;
const uint32_t kHasExpandable = 0x200;
// The texts that follow the link information, each present when its flag is: name, relative
// path, working folder, arguments, icon.
const uint32_t kTextFlags[] = {0x4, 0x8, 0x10, 0x20, 0x40};
const uint32_t kLocalPath = 0x1;
const uint32_t kNetworkPath = 0x2;
const uint32_t kExpandableBlock = 0xA0000001;
const size_t kExpandableBlockSize = 0x314;
const size_t kAnsiTargetUnits = 260;

// A bounded view of the file's bytes.
class Bytes {
public:
    Bytes(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    size_t Size() const { return m_size; }
    bool Has(size_t at, size_t count) const { return at <= m_size && count <= m_size - at; }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(m_data[at] | m_data[at + 1] << 8); }
    uint32_t U32(size_t at) const
    {
        return static_cast<uint32_t>(m_data[at]) | static_cast<uint32_t>(m_data[at + 1]) << 8 |
               static_cast<uint32_t>(m_data[at + 2]) << 16 | static_cast<uint32_t>(m_data[at + 3]) << 24;
    }
    const unsigned char* At(size_t at) const { return m_data + at; }
    // The part [at, at + count) as a view of its own; empty when it does not fit.
    Bytes Part(size_t at, size_t count) const { return Has(at, count) ? Bytes(m_data + at, count) : Bytes(m_data, 0); }

    // The text that starts at `at` and ends at its terminator inside the view; false when none.
    bool Ansi(size_t at, std::string& text) const
    {
        if (at >= m_size) return false;
        const void* end = std::memchr(m_data + at, '\0', m_size - at);
        if (end == nullptr) return false;
        text.assign(reinterpret_cast<const char*>(m_data + at), static_cast<const unsigned char*>(end) - (m_data + at));
        return true;
    }
    bool Wide(size_t at, std::wstring& text) const
    {
        text.clear();
        for (size_t i = at; Has(i, 2); i += 2) {
            const wchar_t unit = static_cast<wchar_t>(U16(i));
            if (unit == L'\0') return true;
            text.push_back(unit);
        }
        return false;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};

// The link information: where the target lies, locally or on a share.
bool ReadLinkInfo(const Bytes& info, ShellLinkTargets& targets)
{
    if (!info.Has(0, 0x1C)) return false;
    const uint32_t headerSize = info.U32(4);
    const uint32_t flags = info.U32(8);
    if (headerSize < 0x1C || !info.Has(0, headerSize)) return false;
    const bool wide = headerSize >= 0x24;
    std::string suffix;
    std::wstring wideSuffix;
    if (!info.Ansi(info.U32(24), suffix)) return false;
    if (wide && !info.Wide(info.U32(0x20), wideSuffix)) return false;
    targets.remote = (flags & kNetworkPath) != 0;
    if ((flags & kLocalPath) == 0) return true;
    if (!info.Ansi(info.U32(16), targets.ansiPath)) return false;
    targets.ansiPath += suffix;
    if (wide) {
        if (!info.Wide(info.U32(0x1C), targets.widePath)) return false;
        targets.widePath += wideSuffix;
    }
    return true;
}

// The extra blocks up to their terminator; the one with the target in environment variables is
// kept.
bool ReadExtraBlocks(const Bytes& file, size_t at, ShellLinkTargets& targets)
{
    for (;;) {
        if (!file.Has(at, 4)) return false;
        const uint32_t size = file.U32(at);
        if (size < 4) return true;
        if (size < 8 || !file.Has(at, size)) return false;
        if (file.U32(at + 4) == kExpandableBlock) {
            if (size != kExpandableBlockSize) return false;
            const Bytes block = file.Part(at + 8, size - 8);
            if (!block.Part(0, kAnsiTargetUnits).Ansi(0, targets.ansiExpandable)) return false;
            // The UTF-16 form may be left empty, or unterminated in a file that never had one.
            const Bytes wide = block.Part(kAnsiTargetUnits, kAnsiTargetUnits * 2);
            if (!wide.Wide(0, targets.wideExpandable)) targets.wideExpandable.clear();
        }
        at += size;
    }
}

}  // namespace

bool ReadShellLinkTargets(const unsigned char* data, size_t size, ShellLinkTargets& targets)
{
    targets = ShellLinkTargets();
    const Bytes file(data, size);
    if (!file.Has(0, kHeaderSize) || file.U32(0) != kHeaderSize ||
        std::memcmp(file.At(4), kLinkClass, sizeof kLinkClass) != 0)
        return false;
    const uint32_t flags = file.U32(20);
    size_t at = kHeaderSize;
    if (flags & kHasItemList) {
        if (!file.Has(at, 2)) return false;
        const size_t length = file.U16(at);
        if (!file.Has(at + 2, length)) return false;
        at += 2 + length;
    }
    if (flags & kHasLinkInfo) {
        if (!file.Has(at, 4)) return false;
        const size_t length = file.U32(at);
        if (length < 4 || !file.Has(at, length)) return false;
        // The shell ignores the link information of a file that says so; so does this.
        if ((flags & kForceNoLinkInfo) == 0 && !ReadLinkInfo(file.Part(at, length), targets)) return false;
        at += length;
    }
    const size_t unit = (flags & kIsUnicode) ? 2 : 1;
    for (uint32_t text : kTextFlags) {
        if ((flags & text) == 0) continue;
        if (!file.Has(at, 2)) return false;
        const size_t count = file.U16(at);
        if (!file.Has(at + 2, count * unit)) return false;
        at += 2 + count * unit;
    }
    if (!ReadExtraBlocks(file, at, targets)) return false;
    // A file that says it has the target in environment variables and has none is malformed.
    return (flags & kHasExpandable) == 0 || !targets.ansiExpandable.empty() || !targets.wideExpandable.empty();
}

bool LiesInFolder(const std::wstring& target, const std::wstring& folder, SameTextFunction same)
{
    if (!IsLocalDrivePathText(target) || !IsLocalDrivePathText(folder)) return false;
    const std::vector<std::wstring> noNames;
    const std::wstring inside = NormaliseFolderPath(target, noNames, same);
    const std::wstring around = NormaliseFolderPath(folder, noNames, same);
    return !around.empty() && inside.size() > around.size() && same(inside.c_str(), around.c_str(), around.size());
}
