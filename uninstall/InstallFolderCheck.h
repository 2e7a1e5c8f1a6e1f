// The check of the installation folder: whether the folder the registry value "Path" names may
// be removed as this product's, decided before anything is removed.
#pragma once

#include "uninstall/JudgedFolder.h"
#include "uninstall/ProtectedFolderRule.h"

#include <string>

// "Path" in its own UTF-16 text, whole at any length; empty when there is none. The one reader of the value: the
// removal judges what it names, and an accepted offer starts the product from the folder judged.
std::wstring ReadInstallPath();

// The folder of the program that the uninstall entry's "UninstallString" names, as an
// administrator wrote it under HKLM ("C:\...", no final backslash); empty when there is none or it
// is not a path on a drive of this computer.
std::wstring RecordedInstallFolder(const std::wstring& uninstallString);

// Whether `value` ("Path", a claim of the user's) names a folder that may be removed as this
// product's installation: its text is a path on a drive of this computer, it exists, neither its
// text nor its real location is a protected folder, and it is not itself a link; an
// administrator's record says it is the installation: its real location is that of
// `recordedFolder` (see RecordedInstallFolder), or it holds the running uninstaller and no user
// can change it; and it still shows so in itself, through its held handle: the product's program
// or the running program directly inside it. Once accepted, the folder is held.
JudgedFolder CheckInstallFolder(const std::wstring& value, const std::wstring& recordedFolder,
                                const ProtectedFolders& guarded);

// The installation folder as the uninstall judges it: "Path" read once, checked against the
// administrator's record and `guarded`. What an accepted offer starts the product from: only an
// accepted folder's real path, never the value as written.
JudgedFolder JudgeInstallFolder(const ProtectedFolders& guarded);
