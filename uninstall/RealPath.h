// Paths as the file system itself sees them: the verbatim long-path form, the real location of an
// open folder or file with every junction and link on its way resolved, and the opens relative to
// a folder's handle that a walk of a tree is made of.
#pragma once

#include "base/Win32Handles.h"

#include <windows.h>

#include <string>

// "\\?\C:\a" for "C:\a" and "\\?\UNC\srv\share\a" for "\\srv\share\a": no 260-unit limit, and no
// rewriting of the names (trailing dots and spaces stay). The path must be absolute; one that is
// verbatim already comes back as it is.
std::wstring VerbatimPath(const std::wstring& absolute);
// The reverse: "C:\a" or "\\srv\share\a" for a verbatim path; other paths come back as they are.
std::wstring PlainPath(const std::wstring& path);
// The absolute form of `path` against the current folder, in the verbatim form; empty on failure.
std::wstring FullVerbatimPath(const std::wstring& path);

// Opens a folder or file to look at it, list it and delete it through the handle, without
// following a final link where the system can tell, and without letting anyone delete or rename
// it while the handle is held (where the file system honours sharing). Where another program
// holds the folder without allowing deletion, it is opened for looking and listing only, and
// `canDelete` is false.
win32::UniqueFileHandle OpenToJudge(const std::wstring& verbatimPath, bool& canDelete);
// Deletes the entry open as `handle` (with delete access) once the handle is closed: the very
// object judged, wherever its name now leads. False when the system refuses (a folder not empty
// is refused at once).
bool DeleteThroughHandle(HANDLE handle);
// Where an open handle really is, in the verbatim form; empty when the system cannot tell.
std::wstring FinalPathOf(HANDLE handle);
// The same path, without regard to case.
bool SamePath(const std::wstring& a, const std::wstring& b);
// True when `path` is `folder` itself or lies below it (both in the same form).
bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder);

// What an open entry turned out to be when judged by its handle. Unknown: missing, or nothing
// could be learnt of it, so that nothing inside it may be touched.
enum class EntryKind {
    Unknown,
    Folder,
    Link,
    File
};
// Judges the entry open as `handle`, which was reached through `expected` (verbatim): a folder
// only when the handle is a plain folder whose real location is `expected` itself. Anything that
// resolves elsewhere is a link, whatever the system reports of it.
EntryKind JudgeEntry(HANDLE handle, const std::wstring& expected);
// The top of a tree to be removed, opened as OpenToJudge opens it, judged through that handle and
// held from then on: a walk that starts from it removes what was judged, whatever the path leads
// to by then.
struct HeldTop {
    win32::UniqueFileHandle handle;
    bool canDelete = false;
    EntryKind kind = EntryKind::Unknown;
    // Verbatim, with the links above it resolved when it was judged; empty when the path could
    // not be made absolute.
    std::wstring path;
};
// Opens and judges the top of the tree that `path` names (absolute, or relative to the current
// folder): links in the path above it are resolved once here, a link in its own place is judged
// as the link.
HeldTop HoldTreeTop(const std::wstring& path);
// Judges the entry open as `handle` against what its folder's listing said of it: a folder only
// when it is a plain folder, the very object listed (same file identity) and where the system
// says `expectedObject` is (see IsObjectAt). An entry swapped for a link after the listing
// resolves to another object or elsewhere. Nothing here depends on the volume's serial number,
// which the system does not always report the same. `at`, when given, receives where it is.
EntryKind JudgeListedEntry(HANDLE handle, const std::wstring& expectedObject, LONGLONG listedId,
                           std::wstring* at = nullptr);

// Opens `name`, an entry of the folder open as `folder`, relative to that handle: no rename of
// the folder or of anything above it, and no link put in their place, can lead the open
// anywhere else. A link in `name` itself is opened as the link where the system can tell (Wine
// follows links to their targets: IsObjectAt tells them apart). A file is opened to be deleted
// through its handle; `error` is the Windows error of a failed open, kEntryIsAFolder when `name`
// is now a folder.
const DWORD kEntryIsAFolder = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED, which not every SDK names
win32::UniqueFileHandle OpenFileEntry(HANDLE folder, const wchar_t* name, size_t length, DWORD& error);
// The same for a folder or a link to one: held as OpenToJudge holds it when it can be; where
// another program holds it without sharing, opened to look at it only, which cannot list it.
win32::UniqueFileHandle OpenFolderEntry(HANDLE folder, const wchar_t* name, size_t length, bool& canDelete,
                                        DWORD& error);
// Opens a folder or file by its path only to look at it: attributes, identity and location.
win32::UniqueFileHandle OpenToLook(const std::wstring& verbatimPath);
// The same with every link on the way followed, the last one too: to learn where a path leads.
win32::UniqueFileHandle OpenToFollow(const std::wstring& verbatimPath);
// Where the system says the open entry is, in its own form ("\??\C:\..." under Wine,
// "\Device\HarddiskVolume1\..." on Windows), at any length; empty when it cannot tell.
std::wstring ObjectPathOf(HANDLE handle);
// Whether the open entry is `expectedObject` in that form, its folder's path as the system gave it
// followed by the entry's listed name: not a link's target reached through the name, nor
// something the name leads to through a folder renamed and replaced above it.
bool IsObjectAt(HANDLE handle, const std::wstring& expectedObject);
// The comparison IsObjectAt makes: name by name without regard to case, each name without its
// trailing dots and spaces, which Wine leaves out of the paths it reports. (Names that differ
// only there are one to Wine; where links are opened as links, the handle is the entry itself.)
bool SameObjectPath(const std::wstring& at, const std::wstring& expectedObject);
// Whether two handles are open on the same object, at the same place.
bool IsSameObject(HANDLE a, HANDLE b);
// Whether the handle was opened with the right to delete what it is open on.
bool HasDeleteAccess(HANDLE handle);

// The real location of `verbatimPath` with links in its parent path resolved but not a link in
// its last segment: the parent's real location followed by the last name. Empty when the parent
// cannot be opened.
std::wstring RealLocationOf(const std::wstring& verbatimPath);
