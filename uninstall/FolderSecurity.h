// Whether users without administrator rights can change a folder, judged from the security the
// system reports for it, and whether a deletion at restart could be redirected through its path.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A deletion at restart is carried out by the system, by path, long after this program has gone.
// It is safe only where nobody but an administrator can change a folder on that path: rename it,
// replace it with a link, add or delete its entries, or change its security.
//
// Administrators are SYSTEM, the Administrators group, TrustedInstaller, and the owner of the
// system's Windows folder: whoever owns that folder can change the system itself, so a folder that
// only they can change gives nobody more than they already have. (Where the file system keeps no
// owners and reports the one account as the owner of everything, that account is the one that
// owns the Windows folder too.)
class FolderSecurity {
public:
    FolderSecurity();

    bool IsAdministrator(PSID sid) const;

    // Whether `descriptor` lets anyone who is no administrator change the folder it guards: an
    // owner who is no administrator, no DACL or a NULL one, an entry this judgement cannot read,
    // or an entry that grants someone else the right to add or delete entries, to delete the
    // folder, or to change its security (generic write and all rights included). Entries that only
    // pass down to what is created inside, and entries that deny, are not counted. At the root of
    // a volume, adding entries and deleting the root are allowed: the root itself cannot be
    // renamed, and Windows lets every signed-in user create folders there, which adds names beside
    // a path but takes none over.
    bool UsersCanChange(PSECURITY_DESCRIPTOR descriptor, bool volumeRoot) const;

    // Why a deletion at restart of `verbatimPath` could be redirected, or null when it cannot.
    // The folders judged, each opened and judged through its own handle, are the volume's root,
    // every folder down to the one that holds the entry, and the entry itself when it is a folder
    // (a path that ends in "\"; a folder that is gone is not judged). A folder on the path that is
    // a link, lies elsewhere than its path says, or cannot be opened or judged, counts as one that
    // users can change.
    const char* WhyRedirectable(const std::wstring& verbatimPath) const;

    // The verbatim root of the volume that `verbatimPath` lies on ("\\?\C:\" or
    // "\\?\UNC\server\share\"), or the empty text for any other form.
    static std::wstring VolumeRootOf(const std::wstring& verbatimPath);

    // Judges one folder through a handle opened with READ_CONTROL.
    const char* WhyChangeable(HANDLE folder, const std::wstring& expected, bool volumeRoot) const;

private:
    std::vector<std::vector<BYTE>> m_administrators;
};
