// The protected folders: the pure decision on tables of paths, and the folders of this machine.
#include "ProtectedFolders.h"
#include "RemovalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uninstall_test;

// Judges written paths against a small written set, so the expected answers do not depend on which
// folders or users this machine has.
TEST(ProtectedFolder, DecisionTable)
{
    // The first list protects each folder and the folders above it, but not what lies inside:
    // Desktop is refused and Desktop\Mendara allowed. The second protects the whole tree, so
    // windows\Fonts is refused as well. One entry ends in a backslash and one is on a share, since
    // both forms must match.
    const ProtectedFolders guarded = {
        {L"C:\\Program Files", L"C:\\users\\me", L"C:\\users\\me\\Desktop", L"C:\\users\\me\\Temp\\",
         L"\\\\fs\\home\\me"},
        {L"C:\\windows"},
    };
    // Names are compared whole, after dots and spaces at their end are dropped: "Windows." is
    // refused, Windows2 is not. A device name counts with an extension too, so "con.txt" and "lpt9
    // .log" are refused, while COM10, console and NULL are ordinary names. Steps upward are
    // resolved first: Apps\..\Windows is the Windows folder, Apps\Old\..\Mendara is just
    // Apps\Mendara, and Apps\..\..\Apps is refused for climbing above the root.
    struct Case {
        const wchar_t* path;
        bool refused;
    } cases[] = {
        // Not an absolute folder.
        {L"", true},
        {L"relative\\folder", true},
        {L"C:", true},
        {L"C:folder", true},
        {L"\\folder", true},
        {L"\\\\?\\C:\\Apps\\Mendara", true},
        {L"\\\\.\\C:\\Apps", true},
        {L"\\\\fs", true},
        {L"C:\\Apps\\..\\..\\Apps", true},
        {L"C:\\Apps\\...\\x", true},
        // Roots.
        {L"C:\\", true},
        {L"c:/", true},
        {L"\\\\fs\\home", true},
        {L"\\\\fs\\home\\", true},
        // Guarded folders, however written.
        {L"C:\\Windows", true},
        {L"c:\\WINDOWS\\", true},
        {L"C:\\Windows\\.", true},
        {L"C:\\Windows.", true},
        {L"C:\\Windows \\", true},
        {L"C:\\Apps\\..\\Windows", true},
        {L"C:/Program Files/", true},
        {L"C:\\users\\me\\Temp", true},
        {L"\\\\fs\\home\\me", true},
        // Folders that hold a guarded one.
        {L"C:\\users", true},
        {L"C:\\users\\me\\Temp\\..", true},
        {L"\\\\fs\\home\\me\\..", true},
        // Inside a guarded tree, however deep.
        {L"C:\\windows\\Fonts", true},
        {L"C:\\Windows\\system32\\drivers\\etc\\", true},
        {L"c:/windows/temp/Mendara", true},
        // Streams and devices.
        {L"C:\\x::$INDEX_ALLOCATION", true},
        {L"C:\\Apps\\Mendara::$INDEX_ALLOCATION\\", true},
        {L"C:\\Apps\\Mendara:stream", true},
        {L"C:\\Apps:x\\Mendara", true},
        {L"\\\\fs:1\\home\\apps", true},
        {L"C:\\Apps\\NUL", true},
        {L"C:\\Apps\\con.txt\\x", true},
        {L"C:\\Apps\\COM1", true},
        {L"C:\\Apps\\lpt9 .log", true},
        // Ordinary installation folders, inside guarded ones or beside them.
        {L"C:\\Program Files\\Mendara", false},
        {L"C:/Program Files//Mendara/./", false},
        {L"C:\\users\\me\\Temp\\build", false},
        {L"C:\\users\\me\\Desktop\\Mendara\\", false},
        {L"C:\\users\\other", false},
        {L"\\\\fs\\home\\apps\\Mendara", false},
        {L"D:\\Mendara", false},
        {L"C:\\Windows2", false},
        {L"C:\\Program", false},
        {L"C:\\Apps\\Old\\..\\Mendara", false},
        {L"C:\\WindowsApps\\Mendara", false},
        {L"C:\\Apps\\COM10", false},
        {L"C:\\Apps\\console", false},
        {L"C:\\Apps\\NULL", false},
    };
    for (const Case& c : cases) {
        // A failed row does not stop the loop, so one run shows every path that is judged
        // differently.
        EXPECT_EQ(IsProtectedFolder(c.path, guarded), c.refused) << Narrow(c.path);
    }
}

// The normal form has backslashes only, no empty or dot names, and one backslash at the end. For
// "C:/a//b/./c/../" the doubled slash and the "." vanish and ".." takes "c" away, which leaves
// C:\a\b\.
TEST(ProtectedFolder, NormalisedForms)
{
    // An empty `normalised` means the path has no normal form: a stream, a device name, a climb
    // above the root, a server without a share, or a relative path.
    struct Case {
        const wchar_t* path;
        const wchar_t* normalised;
    } cases[] = {
        {L"C:/a//b/./c/../", L"C:\\a\\b\\"},
        {L"C:\\a\\b", L"C:\\a\\b\\"},
        {L"C:\\a. \\b", L"C:\\a\\b\\"},
        {L"\\\\srv\\sh", L"\\\\srv\\sh\\"},
        {L"\\\\srv\\sh\\x\\..\\y", L"\\\\srv\\sh\\y\\"},
        {L"C:\\", L"C:\\"},
        {L"C:\\a\\b::$DATA", L""},
        {L"C:\\a\\aux", L""},
        {L"C:\\a\\..\\..", L""},
        {L"\\\\srv\\", L""},
        {L"a\\b", L""},
    };
    // Compared as exact text, so a missing closing backslash fails the row.
    for (const Case& c : cases) EXPECT_EQ(NormaliseFolderPath(c.path), c.normalised) << Narrow(c.path);
}

// The same decision on the set gathered from the running system, with one extra profile that
// exists only while the set is gathered.
TEST(ProtectedFolder, ShellFoldersOfThisMachine)
{
    // Another user's profile, there before the folders are gathered, as any profile would be.
    const std::wstring otherUser = L"mendara-other-" + std::to_wstring(GetCurrentProcessId());
    // The process number in the name keeps this folder apart from real profiles and from other
    // runs.
    MakeFolders(L"C:\\users\\" + otherUser + L"\\AppData");
    // Gathered while the extra profile is on the disk; moving this line past the removal would
    // leave nothing there to find.
    const ProtectedFolders guarded = GatherProtectedFolders();
    RemoveTree(L"C:\\users\\" + otherUser);
    const std::wstring user = L"C:\\users\\" + UserName();
    // Paths are std::wstring here because many are put together at run time from the user's name
    // and the temporary folder. That folder's path ends in a backslash, so adding ".." names its
    // parent, which is refused for holding a protected folder.
    struct Case {
        std::wstring path;
        bool refused;
    } cases[] = {
        {L"C:\\", true},
        {L"C:\\windows", true},
        {L"C:\\windows\\system32", true},
        {L"C:\\Program Files", true},
        {L"C:\\Program Files\\Common Files", true},
        {L"C:\\users", true},
        {user, true},
        {user + L"\\Desktop", true},
        {user + L"\\Documents", true},
        {user + L"\\AppData", true},
        {user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs", true},
        {user + L"\\Temp", true},
        {TempFolder(), true},
        {TempFolder() + L"..", true},
        {L"C:\\users\\Public", true},
        {L"C:\\users\\Public\\Desktop", true},
        {L"C:\\ProgramData", true},
        // Everything inside the Windows folder.
        {L"C:\\windows\\Fonts", true},
        {L"C:\\windows\\system32\\drivers", true},
        {L"C:\\windows\\Temp\\Mendara", true},
        // Every profile and the folder that holds them; what lies inside a profile stays allowed.
        {L"C:\\users\\" + otherUser, true},
        {L"C:\\users\\" + otherUser + L"\\", true},
        {L"C:\\users\\" + otherUser + L"\\Mendara", false},
        {user + L"\\AppData\\Local\\Programs\\Mendara", false},
        {L"C:\\uninstall-tests\\app", false},
        {L"C:\\Program Files\\Mendara", false},
        {user + L"\\Temp\\Mendara", false},
        {user + L"\\AppData\\Roaming\\Mendara", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProtectedFolder(c.path, guarded), c.refused) << Narrow(c.path);
}
