// The installation folder's check: the registry value that names it, and the proof that the
// folder is the product's before anything in it is removed.
#include "uninstall/InstallFolderCheck.h"

#include "uninstall/FolderSecurity.h"
#include "uninstall/ProtectedFolders.h"
#include "uninstall/RegistryKey.h"
#include "base/RealPath.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"

#include <string>
#include <vector>

namespace {

const wchar_t* const kProductExe = product::kProgramWide.text;

// Where the running program really is, or the empty text.
std::wstring RunningProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    return RealLocationFollowing(FullVerbatimPath(std::wstring(buffer.data(), length)));
}

JudgedFolder Refused(JudgedFolder check, const char* reason)
{
    check.refusal = reason;
    check.held = HeldEntry();
    return check;
}

}  // namespace

// Read whole and in UTF-16. The ANSI code page would turn letters that it cannot spell into
// others, or with best-fit mapping into separators; and a value cut to a buffer names another
// folder, while one refused for its length would make an installed product look absent, so that
// its uninstall entry went and its folder stayed.
std::wstring ReadInstallPath()
{
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD size = 0;
    LONG result = RegGetValueW(HKEY_CURRENT_USER, product::kInstallKeyWide.text, product::kInstallPathValueWide.text,
                               flags, nullptr, nullptr, &size);
    // The value may grow between the two reads: each try learns its new size.
    for (int attempt = 0; attempt < 4 && result == ERROR_SUCCESS; ++attempt) {
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        result = RegGetValueW(HKEY_CURRENT_USER, product::kInstallKeyWide.text, product::kInstallPathValueWide.text,
                              flags, nullptr, text.data(), &read);
        if (result == ERROR_SUCCESS) return text.data();
        if (result == ERROR_MORE_DATA) {
            size = read;
            result = ERROR_SUCCESS;
        }
    }
    return std::wstring();
}

std::wstring RecordedInstallFolder(const std::wstring& uninstallString)
{
    // The program's path: quoted, or up to its ".exe" (arguments may follow); its folder is the
    // installation.
    std::wstring program = uninstallString;
    if (!program.empty() && program[0] == L'"') {
        const size_t close = program.find(L'"', 1);
        program = program.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    } else {
        std::wstring lower = program;
        for (wchar_t& c : lower) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        const size_t exe = lower.find(L".exe");
        if (exe != std::wstring::npos) program.resize(exe + 4);
    }
    const size_t name = program.find_last_of(L"\\/");
    if (name == std::wstring::npos || !IsLocalDrivePathText(program)) return std::wstring();
    std::wstring folder = program.substr(0, name);
    // The root of a drive keeps its backslash.
    if (folder.size() == 2) folder += L'\\';
    return folder;
}

JudgedFolder CheckInstallFolder(const std::wstring& value, const std::wstring& recordedFolder,
                                const ProtectedFolders& guarded)
{
    JudgedFolder check;
    check.value = value;
    check.missing = true;
    if (value.empty()) return Refused(std::move(check), "no installation folder is registered");
    // Judged from its text before anything touches it: a share would receive the
    // administrator's credentials with the first look.
    if (!IsLocalDrivePath(value)) {
        check.missing = false;
        return Refused(std::move(check), "the path is not on a drive of this computer");
    }
    if (GetFileAttributesW(value.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Refused(std::move(check), "the folder does not exist");
    check.missing = false;

    // 1. The text: an absolute folder path that names no protected folder.
    if (IsProtectedFolder(value, guarded))
        return Refused(std::move(check), "the path is not absolute, or names a protected folder");

    // 2. The real location, with every link in the parent path resolved, and the folder itself
    //    judged by its handle: a link in its place is not an installation of ours.
    const std::wstring real = RealLocationOf(FullVerbatimPath(value));
    if (real.empty()) return Refused(std::move(check), "the folder's real location cannot be found");
    check.realPath = PlainPath(real);
    check.held = HeldEntry::Open(real);
    switch (check.held.Kind()) {
    case EntryKind::Folder: break;
    case EntryKind::Link: return Refused(std::move(check), "the folder is a link");
    default: return Refused(std::move(check), "the folder cannot be opened as a folder");
    }
    if (IsProtectedFolder(check.realPath, guarded))
        return Refused(std::move(check), "the folder's real location is a protected folder");

    // 3. An administrator says it is the installation: the uninstall entry's program lies in it,
    //    or the running uninstaller does and no user can change the folder or any above it.
    //    "Path" is the user's to write, and a file the user can plant proves nothing.
    const std::wstring program = RunningProgramPath();
    const size_t programName = program.rfind(L'\\');
    const bool holdsProgram = programName != std::wstring::npos && SamePath(program.substr(0, programName), real);
    // The recorded folder's real location, a link in its own place not followed: the folder
    //    itself, judged not to be a link, must be the one recorded.
    const std::wstring recordedVerbatim = recordedFolder.empty() ? std::wstring() : FullVerbatimPath(recordedFolder);
    const std::wstring recorded = recordedVerbatim.empty() ? std::wstring() : RealLocationOf(recordedVerbatim);
    const bool recordAgrees = !recorded.empty() && SamePath(recorded, real);
    if (!recordAgrees && !(holdsProgram && FolderSecurity().WhyRedirectable(real + L"\\") == nullptr))
        return Refused(std::move(check), "no administrator's record names this folder as the installation");

    // 4. It shows that it is the product's installation, in itself, read through the held
    //    handle: the product's program or the running program directly inside it. A folder
    //    further up proves nothing of what else it holds.
    if (!check.held.HoldsFile(kProductExe) && !holdsProgram) {
        static const std::string notTheProducts =
            std::string("the folder holds neither ") + product::kProgram + " nor the running uninstaller";
        return Refused(std::move(check), notTheProducts.c_str());
    }
    return check;
}

JudgedFolder JudgeInstallFolder(const ProtectedFolders& guarded)
{
    return CheckInstallFolder(ReadInstallPath(), RecordedInstallFolder(ReadUninstallString(OpenUninstallEntry())),
                              guarded);
}
