// The folder that files still in use are moved into, made fresh by this program where only
// administrators can change it, so that their deletion at restart cannot be redirected.
#pragma once

#include "uninstall/FolderSecurity.h"
#include "base/Win32Handles.h"

#include <windows.h>

#include <string>

// One folder per volume, directly in the volume's root: on the same volume as the files, so that
// moving one is a rename of the file itself, and with the shortest path on that volume, so that
// wherever anything there can be safe from redirection, this folder is. Its name carries 64
// random bits, and it is made only if nothing of that name exists: nobody can have made it first.
// Its DACL grants SYSTEM and the Administrators alone, inherits nothing, and is read back through
// the folder's own handle before anything is moved in. The handle is held, without sharing
// deletion, until the folder has been handed to the system for the restart.
class AsideFolder {
public:
    // Makes the folder on the volume whose verbatim root is `volumeRoot` ("\\?\C:\"). False, with
    // nothing left behind, when the root or the new folder can be changed by users, or the folder
    // cannot be made.
    bool Create(const std::wstring& volumeRoot, const FolderSecurity& security);

    // What the name of every such folder starts with; 16 hexadecimal digits follow.
    static const wchar_t* NamePrefix();

    const std::wstring& VolumeRoot() const { return m_root; }
    // The folder, verbatim, without a final backslash.
    const std::wstring& Path() const { return m_path; }
    int MovedCount() const { return m_moved; }

    enum class Move {
        Moved,
        NameTaken,
        Failed
    };
    // Renames the file open as `file` (with DELETE access) to `name` inside this folder, through
    // the two handles, so that no link or rename on either path can send it elsewhere. A name that
    // already exists is never replaced.
    Move MoveIn(HANDLE file, const std::wstring& name);

    // Removes the folder through its handle when nothing was moved into it; closes the handle.
    void Release();

private:
    win32::UniqueFileHandle m_folder;
    std::wstring m_root;
    std::wstring m_path;
    int m_moved = 0;
};
