// The shortcut's bytes, read through its held handle, and its targets judged against the
// installation folder.
#include "uninstall/ProductShortcut.h"

#include "uninstall/ProtectedFolders.h"
#include "uninstall/ShellLinkFile.h"
#include "base/SystemHelpers.h"

#include <vector>

namespace {

// Far above any shortcut the shell writes (a few KiB); a larger file is no shortcut of ours.
const DWORD kLargestShortcut = 64 * 1024;

// The file's bytes through its handle, from its start; false when they cannot all be read or
// there are more than `limit`.
bool ReadWhole(HANDLE file, DWORD limit, std::vector<unsigned char>& bytes)
{
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > limit) return false;
    bytes.assign(static_cast<size_t>(size.QuadPart), 0);
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    DWORD read = 0;
    return bytes.empty() ||
           (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
}

// A target with environment variables, as the shell would expand them for this user.
std::wstring Expanded(const std::wstring& text)
{
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (length == 0) return std::wstring();
    std::vector<wchar_t> expanded(length + 1, L'\0');
    if (ExpandEnvironmentStringsW(text.c_str(), expanded.data(), length + 1) == 0) return std::wstring();
    return expanded.data();
}

}  // namespace

const char* WhyNotTheProductsShortcut(HANDLE file, const std::wstring& installFolder)
{
    if (installFolder.empty()) return "no installation folder was accepted to judge its target by";
    std::vector<unsigned char> bytes;
    if (!ReadWhole(file, kLargestShortcut, bytes)) return "it cannot be read, or is too large for a shortcut";
    ShellLinkTargets targets;
    if (!ReadShellLinkTargets(bytes.data(), bytes.size(), targets)) return "it is not a shortcut file";
    const std::wstring local = !targets.widePath.empty() ? targets.widePath : AnsiToWide(targets.ansiPath.c_str());
    if (targets.remote || !LiesInFolder(local, installFolder, SameTextIgnoringCase))
        return "its target does not lie in the installation folder";
    const std::wstring expandable =
        !targets.wideExpandable.empty() ? targets.wideExpandable : AnsiToWide(targets.ansiExpandable.c_str());
    if (!expandable.empty() && !LiesInFolder(Expanded(expandable), installFolder, SameTextIgnoringCase))
        return "its target does not lie in the installation folder";
    return nullptr;
}
