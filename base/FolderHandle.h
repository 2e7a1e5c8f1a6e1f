// A folder held by its handle, and the files in it opened, renamed and deleted relative to that
// handle: no rename of the folder or of anything above it, and no link put in their place or in
// a file's, can lead an open anywhere else. A file counts only when it is plain: no link, one
// name (no hard link elsewhere), and really at its place in the folder.
#pragma once

#include "base/Win32Handles.h"

#include <windows.h>

#include <string>

class FolderHandle {
public:
    // Holds `folder` (absolute, "C:\...\", its real location as judged) when it is a plain folder
    // that really lies there, no link on the way; else the object stays empty.
    bool Open(const std::wstring& folder);
    bool IsOpen() const { return m_hFolder.IsValid(); }
    void Close();

    // What an open of a file by its name found.
    enum class Found {
        Plain,    // a plain file at its place, open as asked
        Missing,  // nothing of that name
        Busy,     // held by another program without the sharing asked for
        Refused   // something else: a link, a hard link, a folder, or what cannot be judged
    };
    // Whether an open takes the file that is there or makes a new one where there is none.
    enum class Disposition {
        Existing,
        New
    };
    // Opens `name` in the folder, never following a link, with `access` beside what the judging
    // needs; judged before it is handed back: not Plain, it is closed.
    Found OpenFile(const wchar_t* name, ACCESS_MASK access, ULONG share, Disposition disposition,
                   win32::UniqueFileHandle& file) const;
    // Gives the open file the name `name` in this folder; never replaces an entry that exists.
    bool Rename(HANDLE file, const wchar_t* name) const;
    // Deletes the open file (opened with DELETE access) once its handle is closed.
    static bool Delete(HANDLE file);

private:
    win32::UniqueFileHandle m_hFolder;
    // The folder in the system's own form, for telling that a file is at its place.
    std::wstring m_object;
};
