// The check of the installation folder: whether the folder the registry value "Path" names may
// be removed as this product's, decided before anything is removed.
#pragma once

#include "uninstall/JudgedFolder.h"
#include "uninstall/ProtectedFolderRule.h"

#include <string>

// "Path" in its own UTF-16 text; empty when there is none. The one reader of the value: the
// removal judges what it names, and an accepted offer starts the product from the folder judged.
std::wstring ReadInstallPath();

// Whether `value` names a folder that may be removed as this product's installation: it exists,
// neither its text nor its real location is a protected folder, it is not itself a link, and it
// holds the product's program or the running program. Once accepted, the folder is held.
JudgedFolder CheckInstallFolder(const std::wstring& value, const ProtectedFolders& guarded);
