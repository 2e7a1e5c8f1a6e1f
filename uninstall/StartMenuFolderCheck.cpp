// The Start-menu folder's check: its text, then its real location as its held handle shows it.
#include "uninstall/StartMenuFolderCheck.h"

#include "uninstall/ProtectedFolders.h"
#include "base/ProductFacts.h"
#include "base/Win32Handles.h"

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

// Where the held top really is. A link in the folder's place is judged by where it leads, though
// only the link itself goes; a folder that is not there is judged where it would be, below its
// parent's real location.
std::wstring RealLocationOfTop(const HeldTop& top)
{
    if (top.kind != EntryKind::Link) return top.handle ? FinalPathOf(top.handle.Get()) : top.path;
    const win32::UniqueFileHandle target = OpenToFollow(top.path);
    return target ? FinalPathOf(target.Get()) : std::wstring();
}

}  // namespace

const char* StartMenuFolderRefusal(const std::wstring& folder, const ProtectedFolders& guarded, HeldTop& top)
{
    top = HeldTop();
    if (IsProtectedFolder(folder, guarded)) return "the path is not absolute, or names a protected folder";
    top = HoldTreeTop(folder);
    if (top.path.empty()) return "the path cannot be judged";
    const std::wstring real = PlainPath(RealLocationOfTop(top));
    if (real.empty()) return "its real location cannot be found";
    static const std::string notTheFolder =
        std::string("its real location is not a folder named ") + product::kStartMenuFolder;
    if (!EndsWithName(real, kStartMenuFolder)) return notTheFolder.c_str();
    if (IsProtectedFolder(real, guarded)) return "its real location is a protected folder";
    return nullptr;
}
