// The Start-menu folder judged and removed through the handle that was judged: what the user's
// programs put in its place afterwards is not what goes.
#include "uninstall/StartMenuFolderCheck.h"
#include "uninstall/DirectoryRemover.h"
#include "tests/uninstall/RemovalReport.h"
#include "uninstall/ProtectedFolders.h"
#include "tests/uninstall/UninstallTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace uninstall_test;

TEST(StartMenuFolderCheck, WhatGoesIsTheFolderThatWasJudged)
{
    // Between the check and the removal, the menu folder above the product's folder is renamed
    // away and something else is put in its place, holding a "Mendara" of its own with the same
    // names. (Under Wine the held folder itself then stays: Wine no longer finds its entries
    // where it reports them, and the walk leaves what it cannot place.)
    const std::wstring root = FreshFolder(L"start-menu-held");
    const std::wstring menu = root + L"menu";
    const std::wstring moved = root + L"menu-moved";
    const std::wstring other = root + L"other";
    const ProtectedFolders guarded = GatherProtectedFolders();
    struct Case {
        const char* what;
        bool fromUnix;    // else renamed by a Windows program
        bool linkedMenu;  // else the other folder is moved into the menu's place
    } cases[] = {
        {"a link to another folder, from the Unix side", true, true},
        {"another folder moved in, from the Unix side", true, false},
        {"another folder moved in by a Windows program", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        WriteTextFile(menu + L"\\Mendara\\Mendara.lnk", "start");
        WriteTextFile(other + L"\\Mendara\\Mendara.lnk", "precious");
        WriteTextFile(other + L"\\Mendara\\precious.txt", "precious");
        JudgedFolder judged = CheckStartMenuFolder(menu + L"\\Mendara\\", guarded);
        ASSERT_TRUE(judged.Accepted()) << judged.refusal;
        ASSERT_EQ(judged.held.Kind(), EntryKind::Folder);

        bool renamed = false;
        if (c.fromUnix) {
            renamed =
                RunUnix("mv '" + UnixPath(menu) + "' '" + UnixPath(moved) + "' && " +
                        (c.linkedMenu ? "ln -s '" : "mv '") + UnixPath(other) + "' '" + UnixPath(menu) + "'") == 0;
        } else {
            renamed = MoveFileExW(menu.c_str(), moved.c_str(), 0) && MoveFileExW(other.c_str(), menu.c_str(), 0);
        }
        RemovalReport report;
        DirectoryRemover(report).RemoveTree(judged);

        // Windows itself refuses to rename a folder above one that is held open.
        if (c.fromUnix) {
            EXPECT_TRUE(renamed);
        }
        if (!renamed) {
            EXPECT_FALSE(Exists(menu + L"\\Mendara"));
        }
        const std::wstring replacement = renamed ? menu : other;
        EXPECT_EQ(ReadTextFile(replacement + L"\\Mendara\\Mendara.lnk"), "precious");
        EXPECT_EQ(ReadTextFile(replacement + L"\\Mendara\\precious.txt"), "precious");
        // Nothing in it is left to the restart either.
        const std::wstring inside = replacement + L"\\Mendara\\";
        for (const std::wstring& source : PendingSources())
            EXPECT_FALSE(source.size() > inside.size() && source.compare(0, inside.size(), inside) == 0)
                << Narrow(source);
        RemoveTree(menu);
        RemoveTree(moved);
        RemoveTree(other);
    }
    ClearPendingOperations();
    RemoveTree(root);
}
