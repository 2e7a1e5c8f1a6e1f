// Paths as the file system itself sees them: the verbatim long-path form, the real location of a
// path with every junction and link on its way resolved, and the entry held by its handle that a
// check judges, a walk of a tree is made of and the log's folder is. The one home of the
// operations by handle: opens relative to a held folder, renames and deletions through handles.
#pragma once

#include "base/Win32Handles.h"

#include <windows.h>

#include <string>
#include <vector>

// "\\?\C:\a" for "C:\a" and "\\?\UNC\srv\share\a" for "\\srv\share\a": no 260-unit limit, and no
// rewriting of the names (trailing dots and spaces stay). The path must be absolute; one that is
// verbatim already comes back as it is.
std::wstring VerbatimPath(const std::wstring& absolute);
// The reverse: "C:\a" or "\\srv\share\a" for a verbatim path; other paths come back as they are.
std::wstring PlainPath(const std::wstring& path);
// The absolute form of `path` against the current folder, in the verbatim form; empty on failure.
std::wstring FullVerbatimPath(const std::wstring& path);
// The same path, without regard to case.
bool SamePath(const std::wstring& a, const std::wstring& b);
// True when `path` is `folder` itself or lies below it (both in the same form).
bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder);
// The comparison of the system's own paths of objects: name by name without regard to case, each
// name without its trailing dots and spaces, which Wine leaves out of the paths it reports.
// (Names that differ only there are one to Wine; where links are opened as links, the handle is
// the entry itself.)
bool SameObjectPath(const std::wstring& at, const std::wstring& expectedObject);

// Where an open handle really is, in the verbatim form; empty when the system cannot tell.
std::wstring FinalPathOf(HANDLE handle);
// Opens a folder or file only to look at it, with every link on the way followed, the last one
// too: to learn where a path leads.
win32::UniqueFileHandle OpenToFollow(const std::wstring& verbatimPath);
// Opens a folder or file by its verbatim path without following a link in its last name (one
// above it is followed): to hold or judge the entry itself.
win32::UniqueFileHandle OpenNotFollowing(const std::wstring& verbatimPath, DWORD access, DWORD share);
// Where `verbatimPath` leads so, in the verbatim form; empty when it cannot be opened.
std::wstring RealLocationFollowing(const std::wstring& verbatimPath);
// The real location of `verbatimPath` with links in its parent path resolved but not a link in
// its last segment: the parent's real location followed by the last name. Empty when the parent
// cannot be opened.
std::wstring RealLocationOf(const std::wstring& verbatimPath);
// Deletes the entry open as `handle` (with delete access) once the handle is closed: the very
// object judged, wherever its name now leads. False when the system refuses (a folder not empty
// is refused at once).
bool DeleteThroughHandle(HANDLE handle);
// What a rename through handles came to.
enum class Renamed {
    Done,
    NameTaken,  // an entry of that name exists, and stays
    Failed
};
// Gives the entry open as `entry` (with delete access) the name `name` in the folder open as
// `folder`, through the two handles, so that no link or rename on either path can send it
// elsewhere. An entry that exists under the name is never replaced.
Renamed RenameThroughHandles(HANDLE entry, HANDLE folder, const std::wstring& name);

// What an entry turned out to be when judged by its handle. Unknown: missing, or nothing could be
// learnt of it, so that nothing inside it may be touched.
enum class EntryKind {
    Unknown,
    Folder,
    Link,
    File
};

// An entry of the file system held by its handle, with its path: the folder a check judged and a
// walk starts from, a folder or file the walk opened below it. A folder is held without sharing
// its deletion where it can be deleted through the handle (the one place that rule is made), so
// that nobody can rename or replace it while it is held; where another program holds it without
// sharing its deletion, it is held to look at it and list it only, and cannot be deleted. Links
// are opened as links where the system can tell; where it cannot (Wine follows Unix links), the
// place the handle reports gives them away.
class HeldEntry {
public:
    HeldEntry() = default;
    HeldEntry(HeldEntry&&) = default;
    HeldEntry& operator=(HeldEntry&&) = default;

    // Opens and judges `verbatimPath` (absolute, its parent path already resolved): a folder only
    // when the handle is a plain folder whose real location is the path itself; anything that
    // resolves elsewhere is a link, whatever the system reports of it.
    static HeldEntry Open(const std::wstring& verbatimPath);
    // Opens and judges the top of the tree that `path` names (absolute, or relative to the
    // current folder): links in the path above it are resolved once here, a link in its own
    // place is judged as the link. Path() is empty when the path could not be made absolute.
    static HeldEntry OpenTop(const std::wstring& path);
    // Opens a plain file by its verbatim path to delete it or move it through the handle, shared
    // as DeleteFile shares it, and judges it as Open does.
    static HeldEntry OpenFile(const std::wstring& verbatimPath);

    bool IsHeld() const { return m_handle.IsValid(); }
    HANDLE Handle() const { return m_handle.Get(); }
    EntryKind Kind() const { return m_kind; }
    // Whether the handle may delete what it holds.
    bool CanDelete() const { return m_bCanDelete; }
    // The verbatim path it was reached by (links above it resolved), without a final backslash.
    const std::wstring& Path() const { return m_path; }
    // The Windows error of a failed open; ERROR_SUCCESS once held.
    DWORD Error() const { return m_error; }
    // Whether the name that was opened is now a folder, where a file was asked for.
    bool IsAFolder() const { return m_bIsAFolder; }

    // Where the system says the open entry is, in its own form ("\??\C:\..." under Wine,
    // "\Device\HarddiskVolume1\..." on Windows), at any length; empty when it cannot tell.
    std::wstring ObjectPath() const;
    // Whether the open entry is `expectedObject` in that form, its folder's path as the system
    // gave it followed by the entry's listed name: not a link's target reached through the name,
    // nor something the name leads to through a folder renamed and replaced above it.
    bool IsAt(const std::wstring& expectedObject) const;
    // Whether the handle is open on a link itself (its own attributes say so).
    bool IsLinkItself() const;
    // How many names the open file has: more than one, and deleting it through one of them
    // would take nothing from the others' file; 0 when the system cannot tell.
    DWORD LinkCount() const;
    // Judges the held entry against what its folder's listing said of it: a folder only when it
    // is a plain folder, the very object listed (same file identity) and at `expectedObject`.
    // An entry swapped for a link after the listing resolves to another object or elsewhere.
    // Nothing here depends on the volume's serial number, which the system does not always report
    // the same. `at`, when given, receives where it is.
    EntryKind JudgeAsListed(const std::wstring& expectedObject, LONGLONG listedId, std::wstring* at = nullptr) const;

    // Whether this folder holds a plain file `name` directly, looked at relative to its handle.
    bool HoldsFile(const wchar_t* name) const;

    // Opens `name`, an entry of this folder, relative to its handle: no rename of the folder or
    // of anything above it, and no link put in their place, can lead the open anywhere else. A
    // file is opened to be deleted through its handle; IsAFolder() tells a name that is now a
    // folder. The child's Path() is this folder's followed by the name; its kind is not judged.
    // `alsoRead` adds the rights to read its attributes and its bytes, to judge it further.
    HeldEntry OpenChildFile(const wchar_t* name, size_t length, bool alsoRead = false) const;
    // Opens `name`, a file of this folder, relative to its handle, with `access` beside what its
    // judging needs; `create` makes a new one where there is none (never replacing one that is
    // there). Held only when it is a plain file: no link, one name (a hard link would carry what
    // is written into another file) and at its place. Else let go: nothing there or a file held
    // without the sharing asked for leave Error() ERROR_FILE_NOT_FOUND or ERROR_SHARING_VIOLATION,
    // and a link, a hard link or a folder its Kind().
    HeldEntry OpenPlainFile(const wchar_t* name, ACCESS_MASK access, ULONG share, bool create) const;
    // The same for a folder or a link to one, held as Open holds a folder; where another program
    // holds it without sharing anything, opened to look at it only, which cannot list it.
    HeldEntry OpenChildFolder(const wchar_t* name, size_t length) const;

    // One listed entry: its name (not terminated), attributes and file identity.
    struct Listed {
        const wchar_t* name;
        size_t length;
        DWORD attributes;
        LONGLONG id;
    };
    // Lists the held folder in full, from its handle, calling `each` for every entry but "." and
    // "..", in the order the file system gives them; `buffer` is reused between calls. The
    // Windows error when the folder cannot be listed, else ERROR_SUCCESS.
    template <class Each>
    DWORD List(std::vector<LONGLONG>& buffer, Each each) const;

    // Whether its path still leads to the very object held. A handle that may not delete it
    // (another program held it without sharing its deletion when it was opened) is traded for one
    // that may, once that can be had. False, and the entry let go, when it does not.
    bool IsStillAtItsPlace();
    // Deletes the held entry through its handle once the handle is closed.
    bool DeleteItself() const { return DeleteThroughHandle(m_handle.Get()); }
    // Lets the handle go; the path stays.
    void Release() { m_handle.Reset(); }

private:
    // The next chunk of the listing into `buffer`; false at its end or on failure.
    bool ListChunk(std::vector<LONGLONG>& buffer, bool restart) const;
    static bool IsDotEntry(const wchar_t* name, size_t length);

    win32::UniqueFileHandle m_handle;
    EntryKind m_kind = EntryKind::Unknown;
    bool m_bCanDelete = false;
    bool m_bIsAFolder = false;
    DWORD m_error = ERROR_SUCCESS;
    std::wstring m_path;
};

template <class Each>
DWORD HeldEntry::List(std::vector<LONGLONG>& buffer, Each each) const
{
    bool listed = false;
    for (bool restart = true; ListChunk(buffer, restart); restart = false) {
        listed = true;
        const BYTE* at = reinterpret_cast<const BYTE*>(buffer.data());
        for (;;) {
            const FILE_ID_BOTH_DIR_INFO* data = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const size_t length = data->FileNameLength / sizeof(wchar_t);
            if (!IsDotEntry(data->FileName, length))
                each(Listed{data->FileName, length, data->FileAttributes, data->FileId.QuadPart});
            if (data->NextEntryOffset == 0) break;
            at += data->NextEntryOffset;
        }
    }
    const DWORD error = GetLastError();
    return listed || error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
}
