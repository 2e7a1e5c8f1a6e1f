// What the uninstall tells whoever records it, as it happens: each step's result, each judgment of
// a folder, each pass over it and what was left and why, and how far the folder walk has come.
// The program's log writes them as lines (RemovalLog); the tests keep them as a report.
#pragma once

#include <string_view>

enum class RemovalEvent {
    Started,                // the removal begins
    UninstallEntry,         // the uninstall entry under HKLM: `error` is the result
    UninstallEntryKept,     // the entry stays: the installation folder was refused (`reason`)
    VersionValue,           // the installed version's value: `error` is the result
    RegistryLinkRefused,    // the key `path` is a registry link, or lies below one: nothing of it goes
    DesktopUnknown,         // the desktop's folder is unknown: the shortcut is skipped
    DesktopShortcut,        // the desktop shortcut `path`: `error` is the result
    DesktopRefused,         // the desktop shortcut `path` is not touched, for `reason`
    StartMenuUnknown,       // the Start menu's folder is unknown: its product folder is skipped
    StartMenuRefused,       // the Start-menu folder `path` is refused for `reason`
    StartMenuAbsent,        // the Start-menu folder `path` was not there
    StartMenuRemoved,       // the Start-menu folder `path` is gone
    StartMenuAtRestart,     // the Start-menu folder `path` is still there, left to the next restart
    StartMenuKept,          // the Start-menu folder `path` stays: it holds what is not the product's
    ProductAskedToClose,    // `count` processes of the product were asked to close, `files` of them ended in time
    StoppingTool,           // the stopping tool was started (`count` 1) or could not be (0)
    FolderAccepted,         // the installation folder: "Path" `path`, real path `other`
    FolderRefused,          // the same, refused for `reason`
    FileNotDeleted,         // the file `path` could not be deleted, `error`
    BecameFolder,           // the file `path` became a folder since it was listed
    NameNotOpened,          // the listed file `path` cannot be opened under its name, `error`
    LinkLeft,               // `path` left in place: a link, or no longer the entry listed
    NotTheProducts,         // `path` in the Start-menu folder stays, not a shortcut of the product's, for `reason`
    FolderLeft,             // the folder `path` left in place: not everything in it can go
    NotListed,              // the folder `path` cannot be listed, `error`; `count` 1 in the last pass
    NotTheCheckedFolder,    // the installation folder `path` is another folder now: pass `count` skips it
    PassDone,               // pass `count` removed `files` files and `folders` folders
    AsideFolderMade,        // the folder `path` was made for files in use
    AsideFolderFailed,      // no folder for files in use can be made on the volume `path`
    AsideFolderHandedOver,  // the folder `path` for files in use goes to the restart after its files
    MovedAside,             // the file `path` was moved aside as `other`
    SecondChanceDone,       // second chance for `count` files: `files` deleted, `folders` moved aside
    LeftInPlace,            // the file `path` stays for `reason` (`error` when there is one)
    Scheduled,              // `path` was handed to the system for deletion at the next restart
    NotScheduled,           // `path` was not handed over, for `reason`
    WalkProgress,           // of the entries the folder walk has listed (`count`), `files` are handled
    Finished,               // the removal has ended
};

// One event with what it concerns; the texts are only valid during the call that reports it.
struct RemovalFact {
    explicit RemovalFact(RemovalEvent what, std::wstring_view about = {}, std::wstring_view also = {})
        : event(what), path(about), other(also)
    {
    }

    RemovalEvent event;
    std::wstring_view path;
    std::wstring_view other;
    const char* reason = "";
    unsigned long error = 0;
    int count = 0;
    int files = 0;
    int folders = 0;
};

// Whoever records the uninstall. Called on the uninstall worker's thread, in the order things
// happen.
class IRemovalSink {
public:
    virtual void Record(const RemovalFact& fact) = 0;

protected:
    ~IRemovalSink() = default;
};
