// The skin resources shared by every window of the process.
#include "toolkit/core/CResourceManagerUI.h"

#include <algorithm>

namespace {

// Holds one skin archive and reads files from it by name. Either open call can supply the archive,
// and the first success stays until Term drops it. A lookup narrows the wide name, turns its
// separators and extracts within the caller's size limits, giving no value without an archive or a
// usable name. Loose files go through their own callback and need no archive.
constexpr size_t kMaxArchiveNameLength = 255;

std::optional<std::string> AsciiOnly(std::wstring_view name)
{
    std::string out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        // One character outside 1 to 127 refuses the whole name; dropping it could match a
        // different entry.
        if (c <= 0 || c >= 0x80) return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

CResourceManagerUI& CResourceManagerUI::Shared()
{
    static CResourceManagerUI resources;
    return resources;
}

void CResourceManagerUI::SetResourcePath(const wchar_t* path)
{
    m_sResourcePath = path != nullptr ? path : L"";
}

bool CResourceManagerUI::SetResourceZip(const void* data, unsigned size)
{
    // The first archive stays for the whole run; later windows read the same copy.
    if (m_archive) return true;
    if (data == nullptr || size == 0) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_archiveBytes.assign(bytes, bytes + size);
    m_archive = ZipArchive::Open(m_archiveBytes.data(), m_archiveBytes.size());
    // Nothing reads the copy after a failed open, and a later call may try again with other data.
    if (!m_archive) m_archiveBytes.clear();
    return m_archive.has_value();
}

bool CResourceManagerUI::OpenResourceZipInPlace(const void* data, unsigned size)
{
    if (m_archive) return true;
    if (data == nullptr || size == 0) return false;
    m_archive = ZipArchive::Open(static_cast<const uint8_t*>(data), size);
    return m_archive.has_value();
}

const ZipArchive* CResourceManagerUI::GetResourceZip() const
{
    // The pointer leads into m_archive itself, so it must not be used after Term.
    return m_archive ? &*m_archive : nullptr;
}

void CResourceManagerUI::Term()
{
    // The archive goes first because it may read m_archiveBytes in place; the swap then releases
    // the buffer's memory, which clear() would keep as capacity.
    m_archive.reset();
    std::vector<uint8_t>().swap(m_archiveBytes);
}

std::optional<std::vector<uint8_t>> CResourceManagerUI::LoadResourceFile(std::wstring_view name, size_t minSize,
                                                                         size_t maxSize) const
{
    if (!m_archive || name.empty()) return std::nullopt;
    std::optional<std::string> narrow = m_pNarrow != nullptr ? m_pNarrow(name) : AsciiOnly(name);
    if (!narrow || narrow->size() > kMaxArchiveNameLength) return std::nullopt;
    std::replace(narrow->begin(), narrow->end(), '\\', '/');
    return m_archive->Extract(*narrow, minSize, maxSize);
}

std::optional<std::vector<uint8_t>> CResourceManagerUI::LoadLooseFile(std::wstring_view path) const
{
    if (m_pLooseReader == nullptr || path.empty()) return std::nullopt;
    return m_pLooseReader(path);
}
