// The rule that tells whether a path is a protected folder: normalising, case folding and comparing
// paths as the file system does, without any call to the system (the case folding is handed in).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// True when the first `length` units of `a` and `b` name the same text to the file system, case
// folded for every script. The Win32 side hands in the system's own upper-case table.
typedef bool (*SameTextFunction)(const wchar_t* a, const wchar_t* b, size_t length);

struct ProtectedFolders {
    // Refused themselves, and so is every folder that holds one of them.
    std::vector<std::wstring> folders;
    // Refused themselves, every folder that holds one, and everything inside them.
    std::vector<std::wstring> trees;
    // The names by which this computer reaches itself over the network ("PC1", "pc1.example.org"),
    // beside "localhost" and the loopback addresses.
    std::vector<std::wstring> computerNames;
    // Set when the system's own lists could not be read: then every path counts as protected.
    bool everything = false;
};

// The absolute form of a folder path with one final backslash: "X:\a\b\" or "\\server\share\a\".
// Slashes become backslashes, repeated separators collapse, "." goes, ".." takes the previous
// segment, and trailing dots and spaces of a segment go as the file system ignores them. The
// verbatim and device forms of a drive path ("\\?\C:\a", "\\.\C:\a", "\??\C:\a") and of a share
// ("\\?\UNC\srv\share") give their plain forms, and a drive's administrative share on any server
// ("\\localhost\C$\a", "\\127.0.0.1\c$\a") gives that drive's path "C:\a\". Gives the empty text for
// anything else that is not an absolute folder path, or that cannot be judged: a relative or
// drive-relative path, another device or volume path, a stream (a ':' after the drive's), a
// device name such as "NUL" or "COM1" as a segment, ".." above the root, or any other share of
// this computer itself, which may lead to any of its folders.
std::wstring NormaliseFolderPath(const std::wstring& path, const std::vector<std::wstring>& computerNames,
                                 SameTextFunction same);

// True when `path` must not be removed: nothing can be judged (`everything`), it is not an absolute folder path that can be judged, it
// is a drive or share root, it is one of the guarded folders or holds one, or it lies inside a
// guarded tree. Compared after normalising, with `same` for every comparison.
bool IsProtectedFolder(const std::wstring& path, const ProtectedFolders& guarded, SameTextFunction same);

// True when `path` is no folder for our own files (the log): a protected folder (IsProtectedFolder),
// a folder that is not on a drive (a share, even one of this computer's), or one that lies inside a
// guarded folder: inside Program Files, the common data folder, another user's profile. Only the
// user's own profile, `ownProfile`, and what lies below it are the user's: a folder there may lie
// inside the guarded folders of that profile and those that hold it.
bool IsForeignFolder(const std::wstring& path, const ProtectedFolders& guarded, const std::wstring& ownProfile,
                     SameTextFunction same);

// True when `text` is, from its text alone, a path on a drive of this computer: a drive letter, a
// colon and a separator ("C:\a", "d:/a"). Anything else is refused before it is touched, as its
// first touch might already reach another computer with the administrator's credentials: a
// share ("\\host\share", "\\localhost@8080\a"), a verbatim or device path ("\\?\C:\a",
// "\\?\UNC\host\share", "\\.\C:\a", "\??\C:\a"), a relative or drive-relative path.
bool IsLocalDrivePathText(const std::wstring& text);
