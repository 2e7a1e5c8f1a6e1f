// The end of a run: the log's last line, and the end of a run whose window has no layout.
#include "shell/ProgramEnd.h"

#include "base/ProductFacts.h"
#include "base/UninstallLog.h"
#include "uninstall/ProtectedFolders.h"

#include <windows.h>

#include <string>

namespace {

// Window thread only, as every EndRun.
bool g_bRunEnded = false;

}  // namespace

bool RunHasEnded()
{
    return g_bRunEnded;
}

int EndRun(UninstallLog& log, int exitCode, const char* how)
{
    g_bRunEnded = true;
    // A run that ends before its log has opened still leaves one, in the folder judged now.
    if (log.IsKeeping()) log.Open(UsableTempFolder(), false);
    log.Write("end: %s, exit code %d, elapsed %lu ms", how, exitCode, log.Elapsed());
    log.Close();
    return exitCode;
}

void EndRunWithoutLayout(UninstallLog& log, const char* window)
{
    ::MessageBoxW(nullptr, L"加载资源文件失败", product::kWindowTitleWide.text, MB_ICONERROR | MB_OK);
    const std::string how = std::string("the layout of the ") + window + " could not be loaded";
    // Other threads may be at work (the configuration fetch): the process ends here, without
    // unwinding the windows that are up or being built.
    ::ExitProcess(static_cast<UINT>(EndRun(log, 1, how.c_str())));
}
