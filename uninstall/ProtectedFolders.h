// The folders of this machine that an uninstall must never remove or write into, and the rule
// that tells whether a path is one, with the system's own case folding.
#pragma once

#include "base/RealPath.h"
#include "uninstall/ProtectedFolderRule.h"

#include <string>

// As the system reports them on this machine: every known folder of the system's known-folder list
// (the current user's and the common ones, where they are and where they are by default), the
// folder that holds the profiles and every profile in it, the Program Files and Common Files
// folders of both views on 64-bit Windows, the Windows folder with everything inside it (as a
// whole tree) and the temporary folder. Each is given in the form the system reports and in its
// real location. When the known-folder list cannot be read, every path is protected.
ProtectedFolders GatherProtectedFolders();

// The same without the temporary folder: the folders that no file of ours may be written into.
ProtectedFolders GatherSystemFolders();

// The system's comparison of names, as the file system makes it: ordinal, case folded by the
// system's upper-case table for every script.
bool SameTextIgnoringCase(const wchar_t* a, const wchar_t* b, size_t length);

// IsProtectedFolder of the rule, with the system's case folding.
bool IsProtectedFolder(const std::wstring& path, const ProtectedFolders& guarded);

// IsLocalDrivePathText of the rule, and the drive is not one mapped to another computer's share.
bool IsLocalDrivePath(const std::wstring& path);

// The user's temporary folder, held by its handle at its real location, when it may be used for
// our own files: it exists on a local drive, and neither its text nor its real location is a
// foreign folder (IsForeignFolder) among the system folders (GatherSystemFolders): protected, a
// share, or inside a guarded folder but the user's own profile. Held from the judgement on, so
// that what is written there later lands in the folder judged, whatever its path leads to by
// then. Not held otherwise.
HeldEntry UsableTempFolder();
