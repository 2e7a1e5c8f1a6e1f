// Paths as the file system itself sees them: the verbatim long-path form, and the real location of
// an open folder or file, with every junction and link on its way resolved.
#pragma once

#include "toolkit/win32/Win32Handles.h"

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
// object judged, wherever its name now leads. False when the system refuses (a folder not empty).
bool DeleteThroughHandle(HANDLE handle);
// Where an open handle really is, in the verbatim form; empty when the system cannot tell.
std::wstring FinalPathOf(HANDLE handle);
// The same path, without regard to case.
bool SamePath(const std::wstring& a, const std::wstring& b);
// True when `path` is `folder` itself or lies below it (both in the same form).
bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder);

// What an open entry turned out to be when judged by its handle. Unknown: missing, or nothing
// could be learnt of it, so that nothing inside it may be touched.
enum class EntryKind { Unknown, Folder, Link, File };
// Judges the entry open as `handle`, which was reached through `expected` (verbatim): a folder
// only when the handle is a plain folder whose real location is `expected` itself. Anything that
// resolves elsewhere is a link, whatever the system reports of it.
EntryKind JudgeEntry(HANDLE handle, const std::wstring& expected);
// Judges the entry open as `handle` against what its folder's listing said of it: a folder only
// when it is a plain folder and the very object listed (same volume as its folder, same file
// identity). An entry swapped for a link after the listing resolves to another object.
EntryKind JudgeListedEntry(HANDLE handle, ULONGLONG volume, LONGLONG listedId);
// The identity of the volume an open handle lies on, 0 when unknown.
ULONGLONG VolumeOf(HANDLE handle);

// The real location of `verbatimPath` with links in its parent path resolved but not a link in
// its last segment: the parent's real location followed by the last name. Empty when the parent
// cannot be opened.
std::wstring RealLocationOf(const std::wstring& verbatimPath);
