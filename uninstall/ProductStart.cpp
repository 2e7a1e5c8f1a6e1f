// The product's start with the rights of the user who is signed in.
#include "uninstall/ProductStart.h"

#include "base/ProductFacts.h"
#include "base/Win32Handles.h"

#include <vector>

namespace {

using win32::UniqueKernelHandle;

// The "above the user" test: an elevated token. A token that cannot be read counts as elevated,
// so that the start takes the way that gives away no rights.
bool RunsElevated()
{
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) return true;
    const UniqueKernelHandle token(own);
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size)) return true;
    return elevation.TokenIsElevated != 0;
}

// A primary token of the desktop shell's process, which runs with the signed-in user's rights;
// none when there is no shell window (no shell runs, or the system has none to tell of).
UniqueKernelHandle ShellUserToken()
{
    const HWND shell = GetShellWindow();
    DWORD processId = 0;
    if (shell == nullptr || GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0)
        return UniqueKernelHandle();
    const UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    HANDLE shellToken = nullptr;
    if (!process || !OpenProcessToken(process.Get(), TOKEN_DUPLICATE | TOKEN_QUERY, &shellToken))
        return UniqueKernelHandle();
    const UniqueKernelHandle owned(shellToken);
    HANDLE primary = nullptr;
    const DWORD access =
        TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID;
    if (!DuplicateTokenEx(owned.Get(), access, nullptr, SecurityImpersonation, TokenPrimary, &primary))
        return UniqueKernelHandle();
    return UniqueKernelHandle(primary);
}

// A copy of this process's token without an administrator's rights: the Administrators group
// for denying only, every privilege but the one to be told of changes gone, and a medium
// integrity level, as a standard user's process has.
UniqueKernelHandle StandardUserToken()
{
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT, &own))
        return UniqueKernelHandle();
    const UniqueKernelHandle token(own);
    std::vector<BYTE> administrators(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(administrators.size());
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators.data(), &size))
        return UniqueKernelHandle();
    SID_AND_ATTRIBUTES deny = {administrators.data(), 0};
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(token.Get(), DISABLE_MAX_PRIVILEGE, 1, &deny, 0, nullptr, 0, nullptr, &restricted))
        return UniqueKernelHandle();
    UniqueKernelHandle result(restricted);
    std::vector<BYTE> medium(SECURITY_MAX_SID_SIZE);
    size = static_cast<DWORD>(medium.size());
    if (!CreateWellKnownSid(WinMediumLabelSid, nullptr, medium.data(), &size)) return UniqueKernelHandle();
    TOKEN_MANDATORY_LABEL label = {};
    label.Label.Sid = medium.data();
    label.Label.Attributes = SE_GROUP_INTEGRITY;
    // Where the system keeps no integrity levels (Wine), the token stays without; what gives an
    // administrator's rights, the group and the privileges, is gone either way.
    if (!SetTokenInformation(result.Get(), TokenIntegrityLevel, &label, sizeof label + GetLengthSid(medium.data())) &&
        GetLastError() != ERROR_CALL_NOT_IMPLEMENTED && GetLastError() != ERROR_NOT_SUPPORTED)
        return UniqueKernelHandle();
    return result;
}

}  // namespace

ProductStartResult StartProductFrom(const std::wstring& folder)
{
    ProductStartResult result;
    const std::wstring program = folder + L"\\" + product::kProgramWide.text;
    // The program's path, quoted, is its whole command line; the system writes into it.
    std::wstring quoted = L"\"" + program + L"\"";
    std::vector<wchar_t> commandLine(quoted.begin(), quoted.end());
    commandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_RESTORE;
    PROCESS_INFORMATION started = {};
    BOOL ok = FALSE;
    if (!RunsElevated()) {
        result.how = "with the user's rights, as the uninstaller runs";
        ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &started);
    } else if (const UniqueKernelHandle shell = ShellUserToken()) {
        result.how = "with the rights of the signed-in user, as the desktop shell runs";
        ok = CreateProcessWithTokenW(shell.Get(), 0, program.c_str(), commandLine.data(), 0, nullptr, folder.c_str(),
                                     &startup, &started);
    } else if (const UniqueKernelHandle standard = StandardUserToken()) {
        result.how = "with a standard user's rights, no desktop shell telling the signed-in user's";
        ok = CreateProcessAsUserW(standard.Get(), program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, folder.c_str(), &startup, &started);
    } else {
        result.how = "not started: the uninstaller runs elevated and no user's rights can be had";
        result.error = GetLastError();
        return result;
    }
    if (!ok) {
        result.error = GetLastError();
        return result;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    result.started = true;
    return result;
}
