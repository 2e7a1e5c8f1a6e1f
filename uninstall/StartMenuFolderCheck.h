// The check of the product's folder in the user's Start menu, whose place is a value the user may
// set: whether the folder may be removed as this product's, decided through the handle that the
// removal then starts from.
#pragma once

#include "uninstall/JudgedFolder.h"
#include "uninstall/ProtectedFolderRule.h"

#include <string>

// Judges `folder` (the Start menu's folder followed by the product's name): neither its text nor
// its real location (links followed) is, holds or lies in a protected folder, and the real
// location is itself a folder of the product's name. The folder is held as it was judged.
JudgedFolder CheckStartMenuFolder(const std::wstring& folder, const ProtectedFolders& guarded);
