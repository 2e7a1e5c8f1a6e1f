// Folder-tree removal with a second chance for files in use, and the four-pass removal of the
// installation folder.
#include "DirectoryRemover.h"

#include "shell/SystemHelpers.h"
#include "toolkit/win32/Win32Handles.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

const char* const kInstallKey = "Software\\LumFixora\\Install";
const char* const kInstallPathValue = "Path";
const char* const kStopTool = "taskkill.exe";
const char* const kStopParameters = "/f /im Fixora.exe";
const DWORD kRegistryReadSize = 100;
// Candidates for a file moved aside: ".del", then ".del1" to ".del10".
const int kLastAsideNumber = 10;

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Splits what follows the root into segments and applies the file system's own rules to them.
// False when ".." climbs above the root or a segment is nothing but dots and spaces.
bool AppendSegments(const std::wstring& rest, std::wstring& out)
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
        while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.pop_back();
        if (segment.empty()) return false;
        segments.push_back(segment);
    }
    for (const std::wstring& segment : segments) {
        out += segment;
        out += L'\\';
    }
    return true;
}

std::wstring FoldCase(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Length of the root ("X:\" or "\\server\share\") of a normalised path.
size_t RootLength(const std::wstring& normalised)
{
    if (normalised.size() >= 2 && normalised[1] == L':') return 3;
    size_t server = normalised.find(L'\\', 2);
    size_t share = normalised.find(L'\\', server + 1);
    return share + 1;
}

// Short (8.3) names reach the same folders under other names; compare the long forms.
std::wstring LongPathOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return path;
    return buffer;
}

bool EndsWithBackslash(const std::string& narrow)
{
    // Judged on the UTF-16 form: in a double-byte code page a final 0x5C may be a trail byte.
    std::wstring wide = AnsiToWide(narrow.c_str());
    return !wide.empty() && wide.back() == L'\\';
}

}  // namespace

std::vector<std::wstring> GatherProtectedFolders()
{
    static const int kShellFolders[] = {
        CSIDL_WINDOWS,
        CSIDL_SYSTEM,
        CSIDL_PROGRAM_FILES,
        CSIDL_PROGRAM_FILESX86,
        CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86,
        CSIDL_PROFILE,
        CSIDL_DESKTOPDIRECTORY,
        CSIDL_PERSONAL,
        CSIDL_STARTMENU,
        CSIDL_PROGRAMS,
        CSIDL_APPDATA,
        CSIDL_LOCAL_APPDATA,
        CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_COMMON_DOCUMENTS,
        CSIDL_COMMON_STARTMENU,
        CSIDL_COMMON_PROGRAMS,
        CSIDL_COMMON_APPDATA,
    };
    std::vector<std::wstring> folders;
    for (int csidl : kShellFolders) {
        wchar_t buffer[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE) && buffer[0] != L'\0')
            folders.push_back(LongPathOf(buffer));
    }
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) folders.push_back(LongPathOf(buffer));
    wchar_t temp[MAX_PATH] = {};
    length = GetTempPathW(MAX_PATH, temp);
    if (length > 0 && length < MAX_PATH) folders.push_back(LongPathOf(temp));
    return folders;
}

std::wstring NormaliseFolderPath(const std::wstring& path)
{
    std::wstring out;
    std::wstring rest;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // "\\?\" and "\\.\" reach devices and bypass the normal rules: never a folder of ours.
        if (path.size() >= 3 && (path[2] == L'?' || path[2] == L'.')) return L"";
        size_t server = 2;
        size_t serverEnd = server;
        while (serverEnd < path.size() && !IsSeparator(path[serverEnd])) ++serverEnd;
        size_t share = serverEnd + 1;
        size_t shareEnd = share;
        while (shareEnd < path.size() && !IsSeparator(path[shareEnd])) ++shareEnd;
        if (serverEnd == server || share >= path.size() || shareEnd == share) return L"";
        out = L"\\\\" + path.substr(server, serverEnd - server) + L"\\" + path.substr(share, shareEnd - share) + L"\\";
        rest = shareEnd < path.size() ? path.substr(shareEnd + 1) : L"";
    } else if (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && IsSeparator(path[2])) {
        out = path.substr(0, 2) + L"\\";
        rest = path.substr(3);
    } else {
        return L"";
    }
    if (!AppendSegments(rest, out)) return L"";
    return out;
}

bool IsProtectedFolder(const std::wstring& path, const std::vector<std::wstring>& protectedFolders)
{
    std::wstring folder = FoldCase(NormaliseFolderPath(path));
    if (folder.empty()) return true;
    if (folder.size() <= RootLength(folder)) return true;
    for (const std::wstring& entry : protectedFolders) {
        std::wstring guarded = FoldCase(NormaliseFolderPath(entry));
        if (guarded.empty()) continue;
        // Equal, or an ancestor: both mean the guarded folder would go with it.
        if (guarded.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
}

void DirectoryRemover::DeleteDirectoryTree(const char* folder)
{
    if (folder == nullptr) return;
    std::string path(folder);
    // A folder that is itself a link (junction, symbolic link, mount point) goes as a link.
    if (!path.empty() && path.size() < MAX_PATH) {
        std::string bare = path;
        if (bare.back() == '\\') bare.pop_back();
        DWORD attributes = GetFileAttributesA(bare.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            RemoveFolderLink(bare);
            return;
        }
    }
    WalkFolder(path);
}

void DirectoryRemover::WalkFolder(const std::string& folder)
{
    // 1. Every entry, in the order the file system gives them, depth first. A pattern that does
    //    not fit the narrow functions' MAX_PATH yields no entries, as a search that fails to open.
    std::string pattern = folder + "*.*";
    if (pattern.size() < MAX_PATH) {
        WIN32_FIND_DATAA data;
        win32::UniqueFindHandle search(FindFirstFileA(pattern.c_str(), &data));
        if (search) {
            do {
                if (IsDotEntry(data.cFileName)) continue;
                std::string entry = folder + data.cFileName;
                // A name that does not fit is left where it is; the walk goes on with the next.
                if (entry.size() >= MAX_PATH) continue;
                if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                    // Never entered: the link's target and its contents stay untouched.
                    RemoveFolderLink(entry);
                } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    WalkFolder(entry + "\\");
                } else if (!DeleteFileA(entry.c_str())) {
                    m_failedFiles.push_back(entry);
                }
            } while (FindNextFileA(search.Get(), &data));
        }
    }
    // 2. The folder itself, or at the next restart. The result is not looked at.
    if (!RemoveDirectoryA(folder.c_str())) MoveFileExA(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void DirectoryRemover::RemoveFolderLink(const std::string& link)
{
    // RemoveDirectory removes a junction or directory link without following it; when the
    // system will not, the link (never its contents) is left for the next restart.
    if (!RemoveDirectoryA(link.c_str())) MoveFileExA(link.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void DirectoryRemover::RemoveInstallDirectory()
{
    m_passCount = 0;
    // 1. Stop the product once more, without waiting for the tool.
    ShellOpen(nullptr, kStopTool, kStopParameters, SW_HIDE);

    // 2-4. The installation folder, with a final backslash; nothing happens when it is missing.
    std::string folder = RegReadString(HKEY_CURRENT_USER, kInstallKey, kInstallPathValue, kRegistryReadSize, KEY_QUERY_VALUE);
    if (!PathFileExistsA(folder.c_str())) return;
    if (!EndsWithBackslash(folder)) folder += '\\';
    // A value that names a root, a system or shell folder, or a parent of one, is not ours to remove.
    if (IsProtectedFolder(LongPathOf(AnsiToWide(folder.c_str())), GatherProtectedFolders())) return;

    // 5-6. First pass.
    m_failedFiles.clear();
    DeleteDirectoryTree(folder.c_str());
    ++m_passCount;

    // 7. Second chance for what the first pass could not delete.
    std::vector<std::string> failed = m_failedFiles;
    for (const std::string& file : failed) GiveSecondChance(file);

    // 8-9. Second pass removes the folders emptied by the moves.
    DeleteDirectoryTree(folder.c_str());
    ++m_passCount;
    m_failedFiles.clear();

    // 10-14. Leave the folder (the process may have started inside it), then two more passes.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    SetCurrentDirectoryW(temp);
    DeleteDirectoryTree(folder.c_str());
    ++m_passCount;
    Sleep(100);
    SetCurrentDirectoryW(temp);
    DeleteDirectoryTree(folder.c_str());
    ++m_passCount;
}

void DirectoryRemover::GiveSecondChance(const std::string& file)
{
    std::wstring wide = AnsiToWide(file.c_str());
    // The path lives in a 260-unit buffer; one that does not fit is skipped.
    if (wide.empty() || wide.size() >= MAX_PATH) return;
    if (!PathFileExistsW(wide.c_str())) return;
    if (DeleteFileW(wide.c_str())) return;
    MoveAside(wide);
}

void DirectoryRemover::MoveAside(const std::wstring& file)
{
    wchar_t temp[MAX_PATH] = {};
    DWORD tempLength = GetTempPathW(MAX_PATH, temp);
    // Without the temporary folder the candidates would be relative to the current folder.
    if (tempLength == 0 || tempLength >= MAX_PATH) return;

    wchar_t path[MAX_PATH] = {};
    wcsncpy(path, file.c_str(), MAX_PATH - 1);
    const wchar_t* base = wcsrchr(path, L'\\');
    if (base == nullptr) base = wcsrchr(path, L'/');
    base = base != nullptr ? base + 1 : path + wcslen(path);

    const size_t stem = wcslen(temp) + wcslen(base) + wcslen(L".del");
    for (int n = 0; n <= kLastAsideNumber; ++n) {
        // A candidate that would not fit its buffer: the later ones are longer still.
        const size_t digits = n == 0 ? 0 : (n < 10 ? 1 : 2);
        if (stem + digits >= MAX_PATH) return;
        wchar_t candidate[MAX_PATH] = {};
        int written = n == 0 ? FormatWideBounded(candidate, L"%s%s.del", temp, base)
                             : FormatWideBounded(candidate, L"%s%s.del%d", temp, base, n);
        if (written < 0) return;
        if (!PathFileExistsW(candidate) || DeleteFileW(candidate)) {
            // Neither result is looked at: a failed rename leaves the file in place and a
            // request for a name that does not exist.
            _wrename(path, candidate);
            MoveFileExW(candidate, nullptr, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT);
            return;
        }
    }
    // All candidates taken: the file stays where it is, and nothing is scheduled for it.
}
