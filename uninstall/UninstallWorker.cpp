// The uninstall's sequence: the judgments first, then the registry entries, the shortcut, the
// Start-menu folder and the installation folder, with the progress shown along the way.
#include "uninstall/UninstallWorker.h"

#include "uninstall/DirectoryRemover.h"
#include "uninstall/InstallFolderCheck.h"
#include "uninstall/ProductShortcut.h"
#include "uninstall/ProductStop.h"
#include "uninstall/ProtectedFolders.h"
#include "uninstall/RegistryKey.h"
#include "uninstall/StartMenuFolderCheck.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <string>

namespace {

using product::kInstallKey;
using product::kUninstallEntry;
using product::kVersionValue;
const wchar_t* const kDesktopShortcut = product::kDesktopShortcutWide.text;
const wchar_t* const kStartMenuFolder = product::kStartMenuFolderWide.text;
const int kLastRunPauseMs = 10;
// The bar before the installation folder's walk, and the most the walk may bring it to: the
// closing run takes it to the end once everything is done.
const int kWalkFirstPercent = 20;
const int kWalkLastPercent = 99;

// Passes every fact on to the record, and shows the walk's share of the listed entries handled
// on the bar, from kWalkFirstPercent up, never back.
class ProgressRelay : public IRemovalSink {
public:
    ProgressRelay(IUninstallSite& ui, IRemovalSink& record) : m_ui(ui), m_record(record) {}

    void Record(const RemovalFact& fact) override
    {
        m_record.Record(fact);
        if (fact.event != RemovalEvent::WalkProgress || fact.count <= 0) return;
        const long long span = kWalkLastPercent - kWalkFirstPercent;
        const int share = kWalkFirstPercent + static_cast<int>(span * fact.files / fact.count);
        const int percent = share < kWalkLastPercent ? share : kWalkLastPercent;
        if (percent > m_shown) Show(percent);
    }
    // The value last shown.
    int Shown() const { return m_shown; }
    void Show(int percent)
    {
        m_shown = percent;
        m_ui.SetProgress(percent);
    }

private:
    IUninstallSite& m_ui;
    IRemovalSink& m_record;
    int m_shown = 0;
};

void Tell(IRemovalSink& record, RemovalEvent event, const std::wstring& path = std::wstring(), unsigned long error = 0,
          const char* reason = "")
{
    RemovalFact fact(event, path);
    fact.error = error;
    fact.reason = reason;
    record.Record(fact);
}

// A shell folder's path followed by `name`, in UTF-16: a profile path that the ANSI code page
// cannot spell would come back from it as another path. Empty when the folder is unknown: a bare
// name would be taken relative to the current folder.
std::wstring ShellFolderEntry(int csidl, const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) || path[0] == L'\0' || !PathAppendW(path, name))
        return std::wstring();
    return path;
}

// The desktop shortcut, judged as the walk judges an entry: the desktop held by its handle, the
// shortcut opened relative to it without following a link and found where the desktop's listing
// would put it, a plain file with no other name (deleting one name of a file with several takes
// nothing from another's), not inside a protected folder where the desktop really is, a shortcut
// into the accepted installation folder `installFolder` by the bytes read through its handle (any
// other is the user's), deleted through that handle.
void RemoveDesktopShortcut(IRemovalSink& record, const std::wstring& shortcut, const std::wstring& installFolder,
                           const ProtectedFolders& guarded)
{
    const size_t slash = shortcut.rfind(L'\\');
    const HeldEntry desktop = HeldEntry::OpenTop(shortcut.substr(0, slash));
    const DWORD missing = desktop.Error();
    if (!desktop.IsHeld() && (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND)) {
        Tell(record, RemovalEvent::DesktopShortcut, shortcut, missing);
        return;
    }
    if (desktop.Kind() != EntryKind::Folder) {
        Tell(record, RemovalEvent::DesktopRefused, shortcut, 0, "the desktop is a link, or cannot be judged");
        return;
    }
    const std::wstring name = shortcut.substr(slash + 1);
    // A desktop moved into the system's folders: nothing in there is the user's to have removed,
    // judged as if the shortcut were a folder to walk.
    const std::wstring real = PlainPath(FinalPathOf(desktop.Handle()));
    if (real.empty() || IsProtectedFolder(real + L"\\" + name + L"\\", guarded)) {
        Tell(record, RemovalEvent::DesktopRefused, shortcut, 0,
             "the desktop's real location lies in a protected folder");
        return;
    }
    const HeldEntry file = desktop.OpenChildFile(name.c_str(), name.size(), true);
    if (!file.IsHeld()) {
        if (file.IsAFolder()) {
            Tell(record, RemovalEvent::DesktopRefused, shortcut, 0, "it is a folder");
        } else {
            Tell(record, RemovalEvent::DesktopShortcut, shortcut, file.Error());
        }
        return;
    }
    if (file.IsLinkItself() || !file.IsAt(desktop.ObjectPath() + L"\\" + name)) {
        Tell(record, RemovalEvent::DesktopRefused, shortcut, 0, "it is a link, or leads elsewhere");
        return;
    }
    if (file.LinkCount() != 1) {
        Tell(record, RemovalEvent::DesktopRefused, shortcut, 0, "the file has other names as well");
        return;
    }
    const char* notOurs = WhyNotTheProductsShortcut(file.Handle(), installFolder);
    if (notOurs != nullptr) {
        Tell(record, RemovalEvent::DesktopRefused, shortcut, 0, notOurs);
        return;
    }
    Tell(record, RemovalEvent::DesktopShortcut, shortcut, file.DeleteItself() ? ERROR_SUCCESS : GetLastError());
}

// The product's folder in the user's Start menu, whose place is a value the user may set: judged
// before anything in it goes, and what goes is the product's shortcuts in the folder that was
// judged, with the folders they leave empty. The held folder is let go on the
// way out: the installation folder, which the user may have made hold it, comes next.
void RemoveStartMenuFolder(DirectoryRemover& walker, IRemovalSink& record, const ProtectedFolders& guarded,
                           const std::wstring& installFolder)
{
    std::wstring folder = ShellFolderEntry(CSIDL_STARTMENU, kStartMenuFolder);
    if (folder.empty()) {
        Tell(record, RemovalEvent::StartMenuUnknown);
        return;
    }
    folder += L"\\";
    JudgedFolder judged = CheckStartMenuFolder(folder, guarded);
    if (!judged.Accepted()) {
        Tell(record, RemovalEvent::StartMenuRefused, folder, 0, judged.refusal.c_str());
        return;
    }
    // A folder that is not there is not left to the restart either: by then anyone might have
    // put something of theirs in its place.
    if (judged.missing) {
        Tell(record, RemovalEvent::StartMenuAbsent, folder);
        return;
    }
    walker.RemoveShortcuts(judged, installFolder);
    const RemovalEvent end = !PathFileExistsW(folder.c_str()) ? RemovalEvent::StartMenuRemoved
                             : walker.LastTreeStays()         ? RemovalEvent::StartMenuKept
                                                              : RemovalEvent::StartMenuAtRestart;
    Tell(record, end, folder);
}

}  // namespace

UninstallOutcome RunUninstall(IUninstallSite& ui, IRemovalSink& heard)
{
    UninstallOutcome outcome;
    ProgressRelay record(ui, heard);
    // 1. First report.
    ui.SetProgress(10);
    Tell(record, RemovalEvent::Started);

    // 2. The protected folders, once for every judgment of the run; the product stopped, now that
    //    the user has chosen to remove it: asked to close its windows and given a few seconds,
    //    then ended by the tool, without waiting for it; the installation folder judged before
    //    anything goes, and held from here to the end of its last pass, so that nothing can be
    //    renamed into its place.
    const ProtectedFolders guarded = GatherProtectedFolders();
    const ProductStop stop = StopRunningProduct();
    RemovalFact closing(RemovalEvent::ProductAskedToClose);
    closing.count = stop.asked;
    closing.files = stop.closed;
    record.Record(closing);
    RemovalFact stopping(RemovalEvent::StoppingTool);
    stopping.count = stop.toolStarted ? 1 : 0;
    record.Record(stopping);
    const KeyOpen entry = OpenUninstallEntry();
    JudgedFolder install =
        CheckInstallFolder(ReadInstallPath(), RecordedInstallFolder(ReadUninstallString(entry)), guarded);
    RemovalFact checked(install.Accepted() ? RemovalEvent::FolderAccepted : RemovalEvent::FolderRefused, install.value,
                        install.realPath);
    checked.reason = install.refusal.c_str();
    record.Record(checked);
    outcome.notInstalled = install.missing;
    outcome.folderRefused = !install.Accepted() && !install.missing;
    outcome.refusal = install.refusal;
    if (install.Accepted()) outcome.installFolder = install.realPath;

    // 3. The uninstall entry with all it holds, unless the folder it stands for was refused: then
    //    it stays, for the user to try again. The installed version goes in any case.
    if (outcome.folderRefused) {
        Tell(record, RemovalEvent::UninstallEntryKept, std::wstring(), 0, install.refusal.c_str());
    } else if (entry.link) {
        Tell(record, RemovalEvent::RegistryLinkRefused, L"HKLM\\" + AnsiToWide(kUninstallEntry));
    } else {
        Tell(record, RemovalEvent::UninstallEntry, std::wstring(),
             static_cast<unsigned long>(entry.key ? DeleteUninstallEntry(entry) : entry.error));
    }
    const std::wstring installKey = AnsiToWide(kInstallKey);
    const KeyOpen product = OpenKeyWithoutLinks(HKEY_CURRENT_USER, installKey, KEY_SET_VALUE);
    if (product.link) {
        Tell(record, RemovalEvent::RegistryLinkRefused, L"HKCU\\" + installKey);
    } else {
        const LONG version =
            product.key ? RegDeleteValueW(product.key.Get(), AnsiToWide(kVersionValue).c_str()) : product.error;
        Tell(record, RemovalEvent::VersionValue, std::wstring(), static_cast<unsigned long>(version));
    }

    // 4. The desktop shortcut.
    const std::wstring shortcut = ShellFolderEntry(CSIDL_DESKTOPDIRECTORY, kDesktopShortcut);
    if (shortcut.empty()) {
        Tell(record, RemovalEvent::DesktopUnknown);
    } else if (!IsLocalDrivePath(shortcut)) {
        Tell(record, RemovalEvent::DesktopRefused, shortcut, 0, "the path is not on a drive of this computer");
    } else {
        RemoveDesktopShortcut(record, shortcut, outcome.installFolder, guarded);
    }

    // 5. The Start-menu folder.
    DirectoryRemover walker(record);
    RemoveStartMenuFolder(walker, record, guarded, outcome.installFolder);

    // 6. The installation folder; nearly all of the time goes here, and the bar follows it.
    record.Show(kWalkFirstPercent);
    walker.RemoveInstallFolder(install);
    outcome.filesLeftForRestart = walker.FilesLeftForRestart();
    // The running uninstaller cannot delete itself and always goes at the restart (moved aside, or
    // where it lies): that is no file of the product's that stays.
    wchar_t running[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, running, MAX_PATH);
    if (install.Accepted() && length > 0 && length < MAX_PATH && outcome.filesLeftForRestart > 0 &&
        PathRemoveFileSpecW(running) && _wcsicmp(running, install.realPath.c_str()) == 0)
        --outcome.filesLeftForRestart;
    outcome.entriesLeftInPlace = walker.EntriesLeftInPlace();

    // 7. The closing run of reports, from where the walk left the bar to 100.
    for (int percent = record.Shown(); percent <= 100; ++percent) {
        ui.SetProgress(percent);
        Sleep(kLastRunPauseMs);
    }

    // 8. Finish page first, then the message that lets the program end.
    Tell(record, RemovalEvent::Finished);
    ui.ShowFinishPage();
    ui.SendUninstallFinished();
    return outcome;
}

bool UninstallWorker::Start(std::shared_ptr<IUninstallSite> site, std::shared_ptr<IRemovalSink> record)
{
    if (!site || !record || IsRunning()) return false;
    UninstallOutcome* outcome = &m_outcome;
    return m_thread.Start([site, record, outcome] { *outcome = RunUninstall(*site, *record); });
}

bool UninstallWorker::IsRunning() const
{
    return m_thread.IsStarted() && ::WaitForSingleObject(m_thread.Handle(), 0) == WAIT_TIMEOUT;
}
