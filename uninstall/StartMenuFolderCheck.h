// The check of the product's folder in the user's Start menu, whose place is a value the user may
// set: whether the folder may be removed as this product's, decided through the handle that the
// removal then starts from.
#pragma once

#include "uninstall/ProtectedFolderRule.h"
#include "uninstall/RealPath.h"

#include <string>

// Why `folder` (the Start menu's folder followed by the product's name) may not be removed, or
// null when it may: neither its text nor its real location (links followed) is, holds or lies in
// a protected folder, and the real location is itself a folder of the product's name. `top` is
// left holding the folder as it was judged, for DirectoryRemover::DeleteHeldTree.
const char* StartMenuFolderRefusal(const std::wstring& folder, const ProtectedFolders& guarded, HeldTop& top);
