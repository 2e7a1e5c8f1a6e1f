// The check of the installation folder: whether the folder the registry value "Path" names may
// be removed as this product's, decided before anything is removed. The decision itself is plain
// data of the removal's report (InstallFolderCheck).
#pragma once

#include "uninstall/ProtectedFolderRule.h"
#include "uninstall/RemovalReport.h"
#include "base/Win32Handles.h"

#include <string>

// "Path" in its own UTF-16 text; empty when there is none.
std::wstring ReadInstallPath();

// Whether `value` names a folder that may be removed as this product's installation: it exists,
// neither its text nor its real location is a protected folder, it is not itself a link, and it
// holds the product's program or the running program.
InstallFolderCheck CheckInstallFolder(const std::wstring& value);
// The same against the protected folders the run gathered, leaving the folder held in `folder`
// once accepted (see OpenToJudge), so that it cannot be renamed or replaced before it is walked.
InstallFolderCheck CheckInstallFolder(const std::wstring& value, const ProtectedFolders& guarded,
                                      win32::UniqueFileHandle& folder);
