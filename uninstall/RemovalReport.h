// What the removal of the installation folder found and did, as plain data for whoever records it.
#pragma once

#include <string>
#include <vector>

// The decision about the folder that "Path" names, taken before anything is removed.
struct InstallFolderCheck {
    std::wstring value;     // the value as read; empty when there is none
    std::wstring realPath;  // where it really is ("C:\...", no final backslash), once resolved
    bool accepted = false;
    std::string refusal;  // why nothing was removed, when not accepted
};

// One pass over the installation folder.
struct RemovalPass {
    int filesRemoved = 0;
    int foldersRemoved = 0;
};

struct MovedAsideFile {
    std::wstring from;
    std::wstring to;
};

struct RemovalReport {
    InstallFolderCheck folder;
    std::vector<RemovalPass> passes;
    // Files of the first pass that went on their second chance, without being moved.
    int deletedOnSecondChance = 0;
    std::vector<MovedAsideFile> movedAside;
    // The folders made for the files moved aside, each handed to the system after its files.
    std::vector<std::wstring> asideFolders;
    // Files of the second chance that could be neither deleted nor moved aside: they stay.
    std::vector<std::wstring> leftInPlace;
    // Every path handed to the system for deletion at the next restart, in order.
    std::vector<std::wstring> scheduledAtRestart;
    // Paths not handed over, because users could redirect their deletion before the restart.
    std::vector<std::wstring> notScheduled;
};
