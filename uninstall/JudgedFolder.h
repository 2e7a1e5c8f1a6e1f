// A folder judged before anything in it is removed: held by its handle with its real path, or the
// reason it was refused. Both checks (the installation folder's and the Start-menu folder's) give
// one, and the walk takes nothing else.
#pragma once

#include "base/RealPath.h"

#include <string>

struct JudgedFolder {
    // The text that was judged: the registry value, or the Start menu's folder with the
    // product's name; empty when there is none.
    std::wstring value;
    // Where it really is ("C:\...", no final backslash), once resolved; else empty.
    std::wstring realPath;
    // Why nothing in it may be removed; empty when it may.
    std::string refusal;
    // Nothing to judge: no value, or no such folder.
    bool missing = false;
    // The folder as it was judged, held from the judgment to its walk once accepted, so that
    // nothing renamed or linked in above it since can change what goes.
    HeldEntry held;

    bool Accepted() const { return refusal.empty(); }
};
