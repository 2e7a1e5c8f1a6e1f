// The Start-menu folder's check: its text, then its real location as its held handle shows it.
#include "uninstall/StartMenuFolderCheck.h"

#include "uninstall/ProtectedFolders.h"
#include "base/ProductFacts.h"

#include <windows.h>

#include <cwchar>

namespace {

const wchar_t* const kStartMenuFolder = product::kStartMenuFolderWide.text;

bool EndsWithName(const std::wstring& path, const wchar_t* name)
{
    const size_t length = wcslen(name);
    return path.size() > length && path[path.size() - length - 1] == L'\\' &&
           SameTextIgnoringCase(path.c_str() + path.size() - length, name, length);
}

// Where the held folder really is. A link in the folder's place is judged by where it leads,
// though only the link itself goes; a folder that is not there is judged where it would be,
// below its parent's real location.
std::wstring RealLocationOfHeld(const HeldEntry& held)
{
    if (held.Kind() != EntryKind::Link) return held.IsHeld() ? FinalPathOf(held.Handle()) : held.Path();
    return RealLocationFollowing(held.Path());
}

JudgedFolder Refused(JudgedFolder check, const char* reason)
{
    check.refusal = reason;
    check.held = HeldEntry();
    return check;
}

}  // namespace

JudgedFolder CheckStartMenuFolder(const std::wstring& folder, const ProtectedFolders& guarded)
{
    JudgedFolder check;
    check.value = folder;
    if (!IsLocalDrivePath(folder)) return Refused(std::move(check), "the path is not on a drive of this computer");
    if (IsProtectedFolder(folder, guarded))
        return Refused(std::move(check), "the path is not absolute, or names a protected folder");
    check.held = HeldEntry::OpenTop(folder);
    if (check.held.Path().empty()) return Refused(std::move(check), "the path cannot be judged");
    check.missing = check.held.Kind() == EntryKind::Unknown &&
                    (check.held.Error() == ERROR_FILE_NOT_FOUND || check.held.Error() == ERROR_PATH_NOT_FOUND);
    const std::wstring real = PlainPath(RealLocationOfHeld(check.held));
    if (real.empty()) return Refused(std::move(check), "its real location cannot be found");
    check.realPath = real;
    static const std::string notTheFolder =
        std::string("its real location is not a folder named ") + product::kStartMenuFolder;
    if (!EndsWithName(real, kStartMenuFolder)) return Refused(std::move(check), notTheFolder.c_str());
    if (IsProtectedFolder(real, guarded)) return Refused(std::move(check), "its real location is a protected folder");
    return check;
}
