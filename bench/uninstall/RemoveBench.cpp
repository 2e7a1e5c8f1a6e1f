// Times the uninstall on one folder: points the product's "Path" (and the administrator's record)
// at it, runs the uninstall as the program runs it, prints the milliseconds until the folder's
// removal has ended and ends there: the run's closing reports, paced for the eye, would only add
// their pause. With "--log", with the uninstall log open as the program has it. Used by
// scripts/bench-uninstall.
#include "uninstall/ProtectedFolders.h"
#include "uninstall/RemovalLog.h"
#include "uninstall/UninstallWorker.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"
#include "base/UninstallLog.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The run's log, as the program's top owns it; Finish ends the process from the site.
UninstallLog g_log;

// What the uninstall shows: nothing; the times of the removal are kept here.
class TimingSite final : public IUninstallSite {
public:
    void SetProgress(int) override {}
    void ShowFinishPage() override {}
    void SendUninstallFinished() override {}

    LARGE_INTEGER start = {};
    LARGE_INTEGER end = {};
    int passes = 0;
};

// Passes every event on to the log when it is open. The removal has ended with its fourth pass
// over the installation folder: there the time is taken and `done` is called, before the closing
// run of reports paced for the eye, so that the process's time seen from outside is the
// removal's too.
class PassCounter final : public IRemovalSink {
public:
    PassCounter(IRemovalSink* log, TimingSite& site, void (*done)(const TimingSite&))
        : m_pLog(log), m_site(site), m_done(done)
    {
    }
    void Record(const RemovalFact& fact) override
    {
        if (m_pLog != nullptr) m_pLog->Record(fact);
        if (fact.event != RemovalEvent::PassDone || ++m_site.passes != 4) return;
        QueryPerformanceCounter(&m_site.end);
        m_done(m_site);
    }

private:
    IRemovalSink* m_pLog;
    TimingSite& m_site;
    void (*m_done)(const TimingSite&);
};

// Prints the removal's time and ends the process, its exit code whether the four passes ran.
void Finish(const TimingSite& site)
{
    g_log.Close();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double ms =
        1000.0 * static_cast<double>(site.end.QuadPart - site.start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%.1f\n", ms);
    std::fflush(stdout);
    ExitProcess(site.passes == 4 ? 0 : 1);
}

}  // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool logging = argv != nullptr && argc == 3 && std::wcscmp(argv[2], L"--log") == 0;
    if (argv == nullptr || argc != (logging ? 3 : 2)) {
        std::fwprintf(stderr, L"usage: bench_uninstall_remove FOLDER [--log]\n");
        return 2;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, product::kInstallKeyWide.text, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    const DWORD bytes = static_cast<DWORD>((std::wcslen(argv[1]) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, product::kInstallPathValueWide.text, 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[1]), bytes);
    RegCloseKey(key);
    // The administrator's record of the installation that "Path" must agree with, as the
    // product's installer writes it.
    const std::wstring entry = AnsiToWide(product::kUninstallEntry);
    const std::wstring program = L"\"" + std::wstring(argv[1]) + L"\\uninst.exe\"";
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, entry.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 1;
    RegSetValueExW(key, L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                   static_cast<DWORD>((program.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    // The program opens its log at its start, long before a removal: what the removal pays for
    // the log is the writing of its lines.
    if (logging) g_log.Open(UsableTempFolder(), false);
    RemovalLog log(g_log);
    TimingSite site;
    PassCounter record(logging ? &log : nullptr, site, Finish);
    QueryPerformanceCounter(&site.start);
    RunUninstall(site, record);
    // Not reached where the folder was accepted: the record ends the process after its last pass.
    return 1;
}
