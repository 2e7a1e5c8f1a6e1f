// The protected folders: the rule's table with the system's own case folding, the folders of
// this machine, and the temporary folder that may be used.
#include "tests/uninstall/ProtectedFolderCases.h"
#include "uninstall/ProtectedFolders.h"
#include "base/RealPath.h"
#include "tests/uninstall/RemovalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uninstall_test;

// Leaves out the comparison argument, so the folding is the system's instead of HostSameText. The
// rows are the ones the host runs, so a row that fails only here points first to the folding or to
// the platform, not to the table.
TEST(ProtectedFolder, DecisionTableWithTheSystemsCaseFolding)
{
    const ProtectedFolders guarded = CaseFolders();
    for (const ProtectedFolderCase& c : ProtectedFolderCases())
        EXPECT_EQ(IsProtectedFolder(c.path, guarded), c.refused) << Narrow(c.path);
}

TEST(ProtectedFolder, ShellFoldersOfThisMachine)
{
    // Another user's profile, there before the folders are gathered, as any profile would be.
    const std::wstring otherUser = L"mendara-other-" + std::to_wstring(GetCurrentProcessId());
    // The process id keeps runs side by side from sharing a profile. The rows below spell this
    // name and the Cyrillic one in another case with the same id, so only letter case separates
    // them from the folders made here.
    const std::wstring jurgen = L"J\u00fcrgen-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring andrei = L"\u0410\u043d\u0434\u0440\u0435\u0439-" + std::to_wstring(GetCurrentProcessId());
    for (const std::wstring& name : {otherUser, jurgen, andrei}) MakeFolders(L"C:\\users\\" + name + L"\\AppData");
    // A snapshot: the profiles are removed right after it, and the rows that still expect them
    // refused can be met only from what was gathered here. Gathering before the folders are made,
    // or after they are removed, would fail those rows.
    const ProtectedFolders guarded = GatherProtectedFolders();
    for (const std::wstring& name : {otherUser, jurgen, andrei}) RemoveTree(L"C:\\users\\" + name);
    const std::wstring user = L"C:\\users\\" + UserName();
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
        // The known folders of the system's list, the user's and the common ones.
        {user + L"\\Downloads", true},
        {user + L"\\Music", true},
        {user + L"\\Pictures", true},
        {user + L"\\Videos", true},
        {user + L"\\Favorites", true},
        {user + L"\\Links", true},
        {user + L"\\Contacts", true},
        {user + L"\\Searches", true},
        {user + L"\\Saved Games", true},
        {user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp", true},
        {user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Templates", true},
        {user + L"\\AppData\\Roaming\\Microsoft\\Windows\\SendTo", true},
        {user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Recent", true},
        {user + L"\\AppData\\Local\\Programs", true},
        {user + L"\\MUSIC\\", true},
        {L"C:\\users\\Public\\Music", true},
        {L"C:\\users\\Public\\Pictures", true},
        {L"C:\\users\\Public\\Videos", true},
        {L"C:\\users\\Public\\Documents", true},
        // Known to the list, though the system gives it no path: where its definition puts it.
        {L"C:\\users\\Public\\Downloads", true},
        {L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp", true},
        // Profiles in another case, for every script.
        {L"C:\\users\\J\u00dcRGEN-" + std::to_wstring(GetCurrentProcessId()), true},
        {L"C:\\USERS\\\u0430\u041d\u0414\u0420\u0415\u0419-" + std::to_wstring(GetCurrentProcessId()) + L"\\", true},
        // The local drive reached as a share of this computer.
        {L"\\\\localhost\\C$\\windows", true},
        {L"\\\\?\\UNC\\127.0.0.1\\c$\\users\\" + UserName(), true},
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
        {user + L"\\Downloads\\Mendara", false},
        {L"C:\\users\\" + jurgen + L"\\AppData\\Local\\Programs\\Mendara", false},
    };
    // EXPECT lets the remaining rows run after a mismatch, so one run shows every path that this
    // machine judges differently.
    for (const Case& c : cases) EXPECT_EQ(IsProtectedFolder(c.path, guarded), c.refused) << Narrow(c.path);
}

TEST(ProtectedFolder, OnlyATemporaryFolderThatIsNoSystemFolderIsUsed)
{
    const std::wstring root = FreshFolder(L"temp-choice");
    const std::wstring user = L"C:\\users\\" + UserName();
    MakeFolders(root + L"ordinary");
    // A folder that does not exist is not used, as the missing row shows, so this one is made
    // first for its row to be accepted.
    MakeFolders(user + L"\\AppData\\Local\\Temp");
    // The text of this link names an ordinary place under the test's root and only its target is a
    // system folder, so a check of the text alone would let it through.
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(L"C:\\windows\\system32") + "' '" + UnixPath(root) + "/to-system'"), 0u);
    // The counterpart: a link to an allowed folder is accepted, but the row expects the target's
    // path, not the link's.
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(root + L"ordinary") + "' '" + UnixPath(root) + "/to-ordinary'"), 0u);
    // Exists but is no folder, so its row differs from the missing one, where nothing is found.
    WriteTextFile(root + L"a-file", "file");
    struct Case {
        std::wstring temp;  // TMP and TEMP of the process
        std::wstring used;  // empty: none
    } cases[] = {
        {root + L"ordinary\\", root + L"ordinary\\"},
        {root + L"ordinary", root + L"ordinary\\"},
        {user + L"\\AppData\\Local\\Temp\\", user + L"\\AppData\\Local\\Temp\\"},
        {root + L"to-ordinary\\", root + L"ordinary\\"},
        {L"C:\\windows\\system32\\", L""},
        {L"C:\\WINDOWS\\", L""},
        {L"C:\\windows\\Temp\\", L""},
        {root + L"to-system\\", L""},
        {user + L"\\Documents\\", L""},
        {user + L"\\", L""},
        {L"C:\\users\\", L""},
        {L"C:\\", L""},
        {L"C:\\Program Files\\", L""},
        {root + L"missing\\", L""},
        {root + L"a-file\\", L""},
        {L"\\\\localhost\\C$\\windows\\system32\\", L""},
    };
    // Read before the loop changes the variables, since the same value is put back into both at
    // the end.
    const std::wstring previousTmp = TempFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.temp));
        // Windows looks at TMP before TEMP when it picks the temporary folder. Setting both leaves
        // no second place from which another folder could come in a row that expects none.
        SetEnvironmentVariableW(L"TMP", c.temp.c_str());
        SetEnvironmentVariableW(L"TEMP", c.temp.c_str());
        // Held at its real location, or not at all.
        const HeldEntry held = UsableTempFolder();
        EXPECT_EQ(held.IsHeld(), !c.used.empty());
        // The path is asked for only while something is held. PlainPath and the added backslash
        // bring it to the form of the used column, so TMP given as ordinary, without a closing
        // backslash, is still expected as ordinary\.
        const std::wstring used = held.IsHeld() ? PlainPath(held.Path()) + L"\\" : std::wstring();
        // With nothing held the row must expect nothing; otherwise the two paths are compared as
        // paths, not letter by letter.
        EXPECT_TRUE(used.empty() ? c.used.empty() : SamePath(used, c.used)) << Narrow(used);
    }
    // The last row leaves both variables on a share path, which later tests in this process would
    // inherit. The loop uses only EXPECT, so a failed row does not skip this step.
    SetEnvironmentVariableW(L"TMP", previousTmp.c_str());
    SetEnvironmentVariableW(L"TEMP", previousTmp.c_str());
    RemoveTree(root);
}
