// Normalising and comparing folder paths as the file system does, and the protected-folder rule.
#include "uninstall/ProtectedFolderRule.h"

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool SameName(const std::wstring& a, const wchar_t* b, SameTextFunction same)
{
    const std::wstring other(b);
    return a.size() == other.size() && same(a.c_str(), other.c_str(), a.size());
}

// "CON", "NUL", "COM1" ... name devices in every folder, also with an extension or trailing spaces.
bool IsDeviceName(const std::wstring& segment, SameTextFunction same)
{
    std::wstring stem = segment.substr(0, segment.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (SameName(stem, device, same)) return true;
    return stem.size() == 4 && (same(stem.c_str(), L"COM", 3) || same(stem.c_str(), L"LPT", 3)) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

// Splits what follows the root into segments and applies the file system's own rules to them.
// False when ".." climbs above the root or a segment is nothing but dots and spaces, a stream or
// a device.
bool AppendSegments(const std::wstring& rest, std::wstring& out, SameTextFunction same)
{
    std::vector<std::wstring> segments;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        std::wstring segment = rest.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == L".") continue;
        if (segment == L"..") {
            if (segments.empty()) return false;
            segments.pop_back();
            continue;
        }
        if (segment.find(L':') != std::wstring::npos) return false;
        while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.pop_back();
        if (segment.empty() || IsDeviceName(segment, same)) return false;
        segments.push_back(segment);
    }
    for (const std::wstring& segment : segments) {
        out += segment;
        out += L'\\';
    }
    return true;
}

// One part of a numeric IPv4 address as the system's resolver reads it: decimal, octal with a
// leading 0, or hexadecimal with "0x".
bool ParseAddressPart(const std::wstring& part, unsigned long long& value)
{
    if (part.empty() || part.size() > 12) return false;
    unsigned base = 10;
    size_t at = 0;
    if (part.size() > 2 && part[0] == L'0' && (part[1] == L'x' || part[1] == L'X')) {
        base = 16;
        at = 2;
    } else if (part.size() > 1 && part[0] == L'0') {
        base = 8;
        at = 1;
    }
    value = 0;
    for (; at < part.size(); ++at) {
        const wchar_t c = part[at];
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = static_cast<unsigned>(c - L'0');
        } else if (c >= L'a' && c <= L'f') {
            digit = static_cast<unsigned>(c - L'a' + 10);
        } else if (c >= L'A' && c <= L'F') {
            digit = static_cast<unsigned>(c - L'A' + 10);
        } else {
            return false;
        }
        if (digit >= base) return false;
        value = value * base + digit;
    }
    return true;
}

// The value of a numeric IPv4 address in any form the resolver reads ("127.0.0.1", "127.1",
// "0x7f.0.0.1", "2130706433").
bool ParseIpv4(const std::wstring& text, unsigned long long& address)
{
    std::vector<unsigned long long> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        unsigned long long value = 0;
        if (!ParseAddressPart(text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start), value))
            return false;
        parts.push_back(value);
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    if (parts.size() > 4) return false;
    // Every part but the last is one byte; the last fills the bytes that are left.
    address = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] > 255) return false;
        address |= parts[i] << (8 * (3 - i));
    }
    if (parts.back() >= (1ull << (8 * (5 - parts.size())))) return false;
    address |= parts.back();
    return true;
}

bool IsIpv4Loopback(const std::wstring& text)
{
    unsigned long long address = 0;
    return ParseIpv4(text, address) && (address >> 24) == 127;
}

// "::1", "[0:0:0:0:0:0:0:1]", "::ffff:127.0.0.1" and the UNC spelling "0--1.ipv6-literal.net".
bool IsIpv6Loopback(std::wstring text)
{
    static const wchar_t kLiteralSuffix[] = L".ipv6-literal.net";
    const size_t suffixLength = sizeof kLiteralSuffix / sizeof kLiteralSuffix[0] - 1;
    if (text.size() > suffixLength && text.compare(text.size() - suffixLength, suffixLength, kLiteralSuffix) == 0) {
        text.resize(text.size() - suffixLength);
        for (wchar_t& c : text) {
            if (c == L'-')
                c = L':';
            else if (c == L's')
                c = L'%';
        }
    } else if (text.size() > 2 && text.front() == L'[' && text.back() == L']') {
        text = text.substr(1, text.size() - 2);
    }
    text = text.substr(0, text.find(L'%'));
    // 1. The groups before and after "::", an IPv4 tail counting as two.
    const size_t gap = text.find(L"::");
    if (gap != std::wstring::npos && text.find(L"::", gap + 1) != std::wstring::npos) return false;
    std::vector<unsigned long long> halves[2];
    const std::wstring sides[2] = {gap == std::wstring::npos ? text : text.substr(0, gap),
                                   gap == std::wstring::npos ? std::wstring() : text.substr(gap + 2)};
    for (int side = 0; side < 2; ++side) {
        const std::wstring& part = sides[side];
        size_t start = 0;
        while (!part.empty() && start <= part.size()) {
            size_t end = part.find(L':', start);
            if (end == std::wstring::npos) end = part.size();
            const std::wstring group = part.substr(start, end - start);
            start = end + 1;
            unsigned long long value = 0;
            if (group.find(L'.') != std::wstring::npos) {
                if (start <= part.size() || !ParseIpv4(group, value)) return false;
                halves[side].push_back(value >> 16);
                halves[side].push_back(value & 0xFFFF);
            } else {
                if (group.empty() || group.size() > 4 || !ParseAddressPart(L"0x" + group, value)) return false;
                halves[side].push_back(value);
            }
        }
    }
    // 2. The eight groups, with zeros where "::" stands.
    const size_t given = halves[0].size() + halves[1].size();
    if (gap == std::wstring::npos ? given != 8 : given > 7) return false;
    std::vector<unsigned long long> groups = halves[0];
    groups.resize(8 - halves[1].size(), 0);
    groups.insert(groups.end(), halves[1].begin(), halves[1].end());
    // 3. ::1, or an IPv4 loopback address mapped into IPv6 (::ffff:127.x.x.x).
    for (size_t i = 0; i < 5; ++i)
        if (groups[i] != 0) return false;
    if (groups[5] == 0 && groups[6] == 0 && groups[7] == 1) return true;
    return groups[5] == 0xFFFF && (groups[6] >> 8) == 127;
}

// Whether a UNC server name is this computer itself.
bool IsThisComputer(std::wstring server, const std::vector<std::wstring>& computerNames, SameTextFunction same)
{
    if (!server.empty() && server.back() == L'.') server.pop_back();
    if (SameName(server, L"localhost", same) || IsIpv4Loopback(server) || IsIpv6Loopback(server)) return true;
    for (std::wstring name : computerNames) {
        if (!name.empty() && name.back() == L'.') name.pop_back();
        if (!name.empty() && name.size() == server.size() && same(name.c_str(), server.c_str(), name.size()))
            return true;
    }
    return false;
}

// Length of the root ("X:\" or "\\server\share\") of a normalised path.
size_t RootLength(const std::wstring& normalised)
{
    if (normalised.size() >= 2 && normalised[1] == L':') return 3;
    const size_t server = normalised.find(L'\\', 2);
    const size_t share = normalised.find(L'\\', server + 1);
    return share + 1;
}

// True when `text` begins with `prefix` (both normalised).
bool StartsWith(const std::wstring& text, const std::wstring& prefix, SameTextFunction same)
{
    return text.size() >= prefix.size() && same(text.c_str(), prefix.c_str(), prefix.size());
}

}  // namespace

std::wstring NormaliseFolderPath(const std::wstring& path, const std::vector<std::wstring>& computerNames,
                                 SameTextFunction same)
{
    std::wstring text = path;
    // 1. Verbatim and device forms ("\\?\", "\\.\", "\??\") of a drive path or a share; any other
    //    device or volume they may reach is never a folder of ours.
    if (text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[3]) &&
        ((IsSeparator(text[1]) && (text[2] == L'?' || text[2] == L'.')) || (text[1] == L'?' && text[2] == L'?'))) {
        const std::wstring rest = text.substr(4);
        if (rest.size() >= 4 && same(rest.c_str(), L"UNC", 3) && IsSeparator(rest[3])) {
            text = L"\\\\" + rest.substr(4);
        } else if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == L':' &&
                   (rest.size() == 2 || IsSeparator(rest[2]))) {
            text = rest.size() == 2 ? rest + L"\\" : rest;
        } else {
            return L"";
        }
    }

    // 2. The root: a drive, or a server and a share. A drive's administrative share is that drive.
    std::wstring out;
    std::wstring rest;
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        if (text.size() >= 3 && (text[2] == L'?' || text[2] == L'.')) return L"";
        const size_t server = 2;
        size_t serverEnd = server;
        while (serverEnd < text.size() && !IsSeparator(text[serverEnd])) ++serverEnd;
        const size_t share = serverEnd + 1;
        size_t shareEnd = share;
        while (shareEnd < text.size() && !IsSeparator(text[shareEnd])) ++shareEnd;
        if (serverEnd == server || share >= text.size() || shareEnd == share) return L"";
        const std::wstring serverName = text.substr(server, serverEnd - server);
        const std::wstring shareName = text.substr(share, shareEnd - share);
        rest = shareEnd < text.size() ? text.substr(shareEnd + 1) : L"";
        if (shareName.size() == 2 && IsAsciiLetter(shareName[0]) && shareName[1] == L'$') {
            out = shareName.substr(0, 1) + L":\\";
        } else {
            if (serverName.find(L':') != std::wstring::npos || shareName.find(L':') != std::wstring::npos) return L"";
            // Another share of this computer may lead to any of its folders: it cannot be judged.
            if (IsThisComputer(serverName, computerNames, same)) return L"";
            out = L"\\\\" + serverName + L"\\" + shareName + L"\\";
        }
    } else if (text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == L':' && IsSeparator(text[2])) {
        out = text.substr(0, 2) + L"\\";
        rest = text.substr(3);
    } else {
        return L"";
    }

    // 3. The segments below the root.
    if (!AppendSegments(rest, out, same)) return L"";
    return out;
}

bool IsProtectedFolder(const std::wstring& path, const ProtectedFolders& guarded, SameTextFunction same)
{
    if (guarded.everything) return true;
    const std::wstring folder = NormaliseFolderPath(path, guarded.computerNames, same);
    if (folder.empty()) return true;
    if (folder.size() <= RootLength(folder)) return true;
    for (const std::wstring& entry : guarded.folders) {
        const std::wstring kept = NormaliseFolderPath(entry, guarded.computerNames, same);
        if (kept.empty()) continue;
        // Equal, or an ancestor: both mean the guarded folder would go with it.
        if (StartsWith(kept, folder, same)) return true;
    }
    for (const std::wstring& entry : guarded.trees) {
        const std::wstring kept = NormaliseFolderPath(entry, guarded.computerNames, same);
        if (kept.empty()) continue;
        if (StartsWith(kept, folder, same) || StartsWith(folder, kept, same)) return true;
    }
    return false;
}

bool IsForeignFolder(const std::wstring& path, const ProtectedFolders& guarded, const std::wstring& ownProfile,
                     SameTextFunction same)
{
    if (IsProtectedFolder(path, guarded, same)) return true;
    const std::wstring folder = NormaliseFolderPath(path, guarded.computerNames, same);
    if (folder.size() < 3 || folder[1] != L':') return true;
    const std::wstring own =
        ownProfile.empty() ? std::wstring() : NormaliseFolderPath(ownProfile, guarded.computerNames, same);
    const bool inOwnProfile = !own.empty() && StartsWith(folder, own, same);
    for (const std::wstring& entry : guarded.folders) {
        const std::wstring kept = NormaliseFolderPath(entry, guarded.computerNames, same);
        if (kept.empty() || !StartsWith(folder, kept, same)) continue;
        // Above the own profile or inside it: the way into the user's own folders.
        if (inOwnProfile && (StartsWith(own, kept, same) || StartsWith(kept, own, same))) continue;
        return true;
    }
    return false;
}

bool IsLocalDrivePathText(const std::wstring& text)
{
    if (text.size() < 3) return false;
    const wchar_t letter = text[0];
    const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
    return isLetter && text[1] == L':' && (text[2] == L'\\' || text[2] == L'/');
}
