// Removal of real trees in the prefix: what goes, what is moved aside, what is left to the next
// restart, and what must never be touched.
#include "base/RealPath.h"
#include "tests/uninstall/RemovalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using namespace uninstall_test;

TEST_F(RemoveInstallDirectoryTest, RemovesPlainTreesWhole)
{
    struct Case {
        const wchar_t* name;
        std::vector<const wchar_t*> files;
        std::vector<const wchar_t*> emptyFolders;
    } cases[] = {
        {L"plain", {L"Fixora.exe", L"a.dll", L"data\\x.bin", L"data\\deeper\\y.txt"}, {}},
        {L"dots", {L".hidden", L"..twice", L".config\\settings", L"data\\.keep"}, {L".cache"}},
        {L"empty", {}, {}},
        {L"folders", {}, {L"a", L"a\\b", L"a\\b\\c", L"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        ClearPendingOperations();
        const std::wstring install = m_root + c.name + L"\\";
        MakeFolders(install);
        for (const wchar_t* file : c.files) WriteTextFile(install + file, "content");
        for (const wchar_t* folder : c.emptyFolders) MakeFolders(install + folder);
        // What shows that the folder is the product's installation.
        WriteTextFile(install + L"Fixora.exe", "program");
        // A neighbour whose name starts with the same text, and a file beside the folder.
        WriteTextFile(m_root + c.name + L"-2\\keep.txt", "neighbour");
        WriteTextFile(m_root + c.name + L".txt", "beside");
        PointInstallPathAt(install);

        RunRemoval();

        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(m_root + c.name + L"-2\\keep.txt"), "neighbour");
        EXPECT_EQ(ReadTextFile(m_root + c.name + L".txt"), "beside");
        EXPECT_TRUE(m_report.notDeleted.empty());
        EXPECT_EQ(m_report.PassCount(), 4);
        // Gone after the first pass; the later passes find nothing to do, and hand nothing to the
        // restart: a folder that is not there might be anyone's by then.
        EXPECT_TRUE(PendingSources().empty());
        EXPECT_TRUE(m_report.notScheduled.empty());
    }
}

TEST_F(RemoveInstallDirectoryTest, ReadOnlyFileIsMovedAsideAndScheduledOnlyThere)
{
    const std::wstring name = L"\xD55C-readonly.dat";
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"plain.txt", "plain");
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(install + L"sub\\" + name, "locked content");
    MakeReadOnly(install + L"sub\\" + name);
    PointInstallPathAt(install);

    RunRemoval();

    EXPECT_FALSE(Exists(install));
    // One folder for files in use, made on drive C:, holding the file under its first name.
    const std::vector<std::wstring> asides = AsideFoldersOnC();
    ASSERT_EQ(asides.size(), 1u);
    const std::wstring aside = asides[0] + name + L".del";
    EXPECT_EQ(ReadTextFile(aside), "locked content");
    EXPECT_FALSE(Exists(TempFolder() + name + L".del"));
    const std::vector<std::wstring> expected = {
        install + L"sub\\",
        install,  // first pass: both folders still hold the file
        aside,
        asides[0],  // the file moved aside, then its folder, deleted at restart
        // Third and fourth pass: the folder is gone, and not handed over.
    };
    EXPECT_EQ(PendingSources(), expected);
    const std::vector<std::wstring> all = PendingOperations();
    ASSERT_EQ(all.size(), 2 * expected.size());
    for (size_t i = 1; i < all.size(); i += 2) EXPECT_TRUE(all[i].empty()) << "target " << i;
    // The same, as the removal reports it.
    const RemovalReport& report = m_report;
    EXPECT_EQ(report.scheduledAtRestart, expected);
    EXPECT_TRUE(report.notScheduled.empty());
    EXPECT_TRUE(report.leftInPlace.empty());
    EXPECT_EQ(report.asideFolders, std::vector<std::wstring>(1, asides[0].substr(0, asides[0].size() - 1)));
    ASSERT_EQ(report.movedAside.size(), 1u);
    EXPECT_EQ(report.movedAside[0].from, install + L"sub\\" + name);
    EXPECT_EQ(report.movedAside[0].to, aside);
    EXPECT_EQ(report.folder.realPath + L"\\", install);
    ASSERT_EQ(report.passes.size(), 4u);
    // The first pass removes the two plain files, the second the two folders emptied by the move.
    EXPECT_EQ(report.passes[0].filesRemoved, 2);
    EXPECT_EQ(report.passes[0].foldersRemoved, 0);
    EXPECT_EQ(report.passes[1].foldersRemoved, 2);
}

TEST_F(RemoveInstallDirectoryTest, SameNamesInDifferentFoldersGetNumberedCandidates)
{
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"one\\twin.dll", "first");
    WriteTextFile(install + L"two\\twin.dll", "second");
    WriteTextFile(install + L"Fixora.exe", "program");
    MakeReadOnly(install + L"one\\twin.dll");
    MakeReadOnly(install + L"two\\twin.dll");
    PointInstallPathAt(install);

    RunRemoval();

    EXPECT_FALSE(Exists(install)) << m_report.folder.refusal;
    const std::vector<std::wstring> asides = AsideFoldersOnC();
    ASSERT_EQ(asides.size(), 1u);
    // The first name stays taken: the read-only file moved there first cannot be deleted.
    const std::string first = ReadTextFile(asides[0] + L"twin.dll.del");
    const std::string second = ReadTextFile(asides[0] + L"twin.dll.del1");
    // Which one the file system lists first decides which gets which name.
    EXPECT_TRUE((first == "first" && second == "second") || (first == "second" && second == "first"))
        << first << " / " << second;
    EXPECT_FALSE(Exists(asides[0] + L"twin.dll.del2"));
}

TEST_F(RemoveInstallDirectoryTest, HeldFileGoesAtRestartWhereItLiesWhenThatIsSafe)
{
    // Neither deleted nor moved: where only administrators can change the folders on its path,
    // the system deletes it where it lies at the next restart; below a folder users may change,
    // that deletion could be redirected, so it stays, with its path in the report and the log.
    struct Case {
        const char* what;
        bool everyoneMayWriteAbove;
    } cases[] = {
        {"in folders only administrators may change", false},
        {"below a folder everyone may write", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        const std::wstring above = m_root + (c.everyoneMayWriteAbove ? L"open\\" : L"plain\\");
        const std::wstring install = above + L"install\\";
        const std::wstring held = install + L"held.exe";
        WriteTextFile(held, "running");
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(install + L"other.txt", "other");
        if (c.everyoneMayWriteAbove) {
            ASSERT_EQ(RunUnix("chmod 777 '" + UnixPath(above) + "'"), 0u);
        }
        PointInstallPathAt(install);
        FileLockedByOtherProcess lock(held);
        ASSERT_TRUE(lock.Holding());

        RunRemoval();

        ASSERT_TRUE(m_report.folder.accepted) << m_report.folder.refusal;
        EXPECT_TRUE(Exists(held));
        EXPECT_FALSE(Exists(install + L"other.txt"));
        EXPECT_TRUE(m_report.movedAside.empty());
        EXPECT_TRUE(AsideFoldersOnC().empty());
        EXPECT_EQ(m_report.scheduledAtRestart, PendingSources());
        if (c.everyoneMayWriteAbove) {
            EXPECT_TRUE(PendingSources().empty());
            EXPECT_EQ(m_report.leftInPlace, std::vector<std::wstring>(1, held));
            EXPECT_EQ(m_outcome.filesLeftForRestart, 0);
            EXPECT_GT(m_outcome.entriesLeftInPlace, 0);
        } else {
            // The folder after the first pass, the file after its second chance, the folder after
            // each later pass.
            std::vector<std::wstring> expected(4, install);
            expected.insert(expected.begin() + 1, held);
            EXPECT_EQ(PendingSources(), expected);
            EXPECT_TRUE(m_report.leftInPlace.empty());
            EXPECT_EQ(m_outcome.filesLeftForRestart, 1);
        }
        // The later passes try it again, and say so each time.
        ASSERT_EQ(m_report.passes.size(), 4u);
        EXPECT_EQ(m_report.passes[2].notDeleted, std::vector<std::wstring>(1, held));
        EXPECT_EQ(m_report.passes[3].notDeleted, std::vector<std::wstring>(1, held));
    }
}

TEST_F(RemoveInstallDirectoryTest, PathIsTreatedAsFolderWithOrWithoutFinalBackslash)
{
    struct Case {
        const wchar_t* name;
        bool finalBackslash;
    } cases[] = {{L"App", false}, {L"App2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring install = m_root + c.name;
        WriteTextFile(install + L"\\inside.txt", "inside");
        WriteTextFile(install + L"\\Fixora.exe", "program");
        WriteTextFile(install + L"Backup\\keep.txt", "neighbour folder");
        WriteTextFile(install + L"Notes.txt", "neighbour file");
        PointInstallPathAt(c.finalBackslash ? install + L"\\" : install);

        RunRemoval();

        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(install + L"Backup\\keep.txt"), "neighbour folder");
        EXPECT_EQ(ReadTextFile(install + L"Notes.txt"), "neighbour file");
    }
}

TEST_F(RemoveInstallDirectoryTest, WithoutAnExistingPathNothingGoesButTheProductIsStopped)
{
    struct Case {
        const char* what;
        bool set;
        std::wstring value;
    } cases[] = {
        {"no value", false, L""},
        {"empty value", true, L""},
        {"missing folder", true, m_root + L"not-there\\"},
    };
    const std::wstring canary = m_root + L"canary.txt";
    WriteTextFile(canary, "canary");
    // The running product: a process of that name, which only the stopping tool ends early.
    const std::wstring product = m_root + L"product\\Fixora.exe";
    MakeFolders(m_root + L"product");
    ASSERT_TRUE(CopyFileW(LockHolderProgram().c_str(), product.c_str(), FALSE));
    WriteTextFile(m_root + L"product\\state.dat", "state");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        FileLockedByOtherProcess running(m_root + L"product\\state.dat", product);
        ASSERT_TRUE(running.Holding());
        if (c.set) {
            PointInstallPathAt(c.value);
        } else {
            SetInstallPath(nullptr);
        }

        RunRemoval();

        EXPECT_EQ(m_report.PassCount(), 0);
        EXPECT_TRUE(PendingOperations().empty());
        EXPECT_EQ(ReadTextFile(canary), "canary");
        EXPECT_TRUE(running.EndsWithin(20000));
    }
}

TEST_F(RemoveInstallDirectoryTest, FolderLinksAreRemovedAsLinksNeverEntered)
{
    const std::wstring target = m_root + L"target\\";
    WriteTextFile(target + L"precious.txt", "precious");
    WriteTextFile(target + L"deep\\more.txt", "more");
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"Fixora.exe", "program");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"target") + "' '" + UnixPath(install) + "/linked'"), 0u);
    ASSERT_NE(GetFileAttributesW((install + L"linked").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    PointInstallPathAt(install);

    RunRemoval();

    EXPECT_EQ(ReadTextFile(target + L"precious.txt"), "precious");
    EXPECT_EQ(ReadTextFile(target + L"deep\\more.txt"), "more");
    EXPECT_FALSE(Exists(install + L"Fixora.exe"));
    // What the system would not remove at once is left for the restart: the link, not its target.
    for (const std::wstring& source : PendingSources()) {
        EXPECT_EQ(source.find(target), std::wstring::npos) << Narrow(source);
        EXPECT_EQ(source.find(install + L"linked\\"), std::wstring::npos) << Narrow(source);
    }
}

TEST_F(RemoveInstallDirectoryTest, InstallFolderThatIsALinkLeavesItsTargetWhole)
{
    const std::wstring target = m_root + L"target\\";
    WriteTextFile(target + L"precious.txt", "precious");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"target") + "' '" + UnixPath(m_root) + "/install'"), 0u);
    PointInstallPathAt(m_root + L"install");

    RunRemoval();

    EXPECT_EQ(ReadTextFile(target + L"precious.txt"), "precious");
    for (const std::wstring& source : PendingSources())
        EXPECT_EQ(source.find(target), std::wstring::npos) << Narrow(source);
}

TEST_F(RemoveInstallDirectoryTest, RelativePathIsRefused)
{
    // Relative to the current folder the value would name an existing folder; it is still refused.
    WriteTextFile(m_root + L"Mendara\\Fixora.exe", "program");
    ASSERT_TRUE(SetCurrentDirectoryW(m_root.c_str()));
    SetInstallPath("Mendara");

    RunRemoval();

    EXPECT_EQ(m_report.PassCount(), 0);
    EXPECT_EQ(ReadTextFile(m_root + L"Mendara\\Fixora.exe"), "program");
    EXPECT_TRUE(PendingOperations().empty());
}

TEST_F(RemoveInstallDirectoryTest, FolderHoldingAShellFolderIsRefused)
{
    // The user's documents moved into what "Path" names: removing it would take them along.
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"Documents\\letter.txt", "letter");
    WriteTextFile(install + L"Fixora.exe", "program");
    PointInstallPathAt(install);
    {
        ShellFolderRedirected documents(L"Personal", install + L"Documents");

        RunRemoval();
    }

    EXPECT_EQ(m_report.PassCount(), 0);
    EXPECT_EQ(ReadTextFile(install + L"Documents\\letter.txt"), "letter");
    EXPECT_EQ(ReadTextFile(install + L"Fixora.exe"), "program");
    EXPECT_TRUE(PendingOperations().empty());
}

TEST_F(RemoveInstallDirectoryTest, TreeDeeperThanMaxPathGoesWholeAndNothingOutside)
{
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"top.txt", "top");
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(m_root + L"install-neighbour\\keep.txt", "neighbour");
    WriteTextFile(m_root + L"keep.txt", "beside");
    // Built through verbatim paths, which are not bound to MAX_PATH.
    std::wstring deep = install;
    while (deep.size() < 400) {
        deep += std::wstring(40, L'd') + L"\\";
        CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
        if (deep.size() > 200 && deep.size() < 250) {
            // A name that fits its own buffer, but not once joined to its folder.
            WriteTextFile(L"\\\\?\\" + deep + std::wstring(60, L'n') + L".txt", "long name");
        }
    }
    WriteTextFile(L"\\\\?\\" + deep + L"bottom.txt", "bottom");
    PointInstallPathAt(install);

    RunRemoval();

    EXPECT_EQ(m_report.PassCount(), 4) << m_report.folder.refusal;
    EXPECT_FALSE(Exists(install + L"top.txt"));
    EXPECT_EQ(ReadTextFile(m_root + L"install-neighbour\\keep.txt"), "neighbour");
    EXPECT_EQ(ReadTextFile(m_root + L"keep.txt"), "beside");
    // Every level is reached through the long-path form, down to the bottom.
    EXPECT_FALSE(Exists(L"\\\\?\\" + deep + L"bottom.txt"));
    EXPECT_FALSE(Exists(install));
    EXPECT_TRUE(m_report.notDeleted.empty());
}

TEST_F(RemoveInstallDirectoryTest, MissingFolderGivenToTheWalkIsNotScheduled)
{
    // By the restart anyone might have made a folder of that name, or a link in its place.
    const std::wstring missing = m_root + L"missing\\";
    WalkTree(missing, m_report);
    EXPECT_TRUE(PendingSources().empty());
    EXPECT_EQ(m_report.notScheduled, std::vector<std::wstring>(1, missing));
    EXPECT_TRUE(m_report.notDeleted.empty());
}

TEST_F(RemoveInstallDirectoryTest, TooLongFolderGivenToTheWalkIsSafe)
{
    const std::wstring tooLong = m_root + std::wstring(300, L'x') + L"\\";
    WalkTree(tooLong, m_report);
    WalkTree(std::wstring(), m_report);
    EXPECT_TRUE(m_report.notDeleted.empty());
}

TEST_F(RemoveInstallDirectoryTest, NamesTheCodePageCannotSpellGoLikeAnyOther)
{
    // Korean, emoji, accented Latin, Greek, full-width forms, Cyrillic, and names the narrow
    // functions would rewrite (trailing dot and space), each as a file and as a folder.
    const wchar_t* const names[] = {
        L"\xD55C\xAD6D\xC5B4.txt",
        L"\xD83D\xDE00.dat",
        L"caf\x00E9-Zo\x00EB.ini",
        L"\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC",
        L"\xFF21\xFF22\xFF23",
        L"\x0416\x0443\x0440\x043D\x0430\x043B",
        L"\x4E2D\x6587\x540D\x5B57.dll",
        L"trailing-dot.",
        L"trailing-space ",
        L"mixed \x00C5\x4E2D\xD55C\xD83D\xDE00",
    };
    const std::wstring install = m_root + L"\x5B89\x88C5\x76EE\x5F55\\";
    WriteTextFile(install + L"Fixora.exe", "program");
    for (const wchar_t* name : names) {
        WriteTextFile(VerbatimPath(install + name), "file");
        WriteTextFile(VerbatimPath(install + L"folder-" + name + L"\\" + name), "inside");
        WriteTextFile(VerbatimPath(install + name + L"-dir\\deeper\\" + name), "deeper");
    }
    for (const wchar_t* name : names) ASSERT_TRUE(Exists(VerbatimPath(install + name))) << Narrow(name);
    // Look-alikes beside the folder that a lossy conversion would reach instead.
    WriteTextFile(m_root + L"caf?-Zo?.ini", "beside");
    WriteTextFile(m_root + L"cafe-Zoe.ini", "beside");
    PointInstallPathAt(install);

    RunRemoval();

    EXPECT_TRUE(m_report.folder.accepted) << m_report.folder.refusal;
    EXPECT_FALSE(Exists(install));
    EXPECT_TRUE(m_report.notDeleted.empty());
    EXPECT_EQ(ReadTextFile(m_root + L"cafe-Zoe.ini"), "beside");
    // Every file and every folder counted by the first pass.
    ASSERT_EQ(m_report.passes.size(), 4u);
    EXPECT_EQ(m_report.passes[0].filesRemoved, 1 + 3 * static_cast<int>(std::size(names)));
    EXPECT_EQ(m_report.passes[0].foldersRemoved, 1 + 3 * static_cast<int>(std::size(names)));
    EXPECT_EQ(m_report.passes[1].filesRemoved, 0);
}

TEST_F(RemoveInstallDirectoryTest, FullWidthSolidusNamesNeverLeaveTheFolder)
{
    // With best-fit mapping to a narrow code page, U+FF3C and U+FF0F would become separators and
    // these names would climb out of the folder onto the victims beside it.
    const wchar_t* const climbs[] = {
        L"a\xFF3C..\xFF3C..\xFF3Cvictim",
        L"a\xFF0F..\xFF0F..\xFF0Fvictim",
        L"..\xFF3C..\xFF3Cvictim",
    };
    struct Case {
        const wchar_t* locale;
        UINT codePage;
    } cases[] = {{L"zh_CN.UTF-8", 936}, {L"C.UTF-8", 1252}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.locale));
        ClearPendingOperations();
        const std::wstring install = m_root + L"install\\";
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(m_root + L"victim\\precious.txt", "precious");
        WriteTextFile(m_root + L"victim.txt", "precious");
        for (const wchar_t* climb : climbs) {
            WriteTextFile(install + L"sub\\" + climb + L"\\inner.txt", "inside");
            WriteTextFile(install + L"sub\\" + climb + L".txt", "inside");
        }
        PointInstallPathAt(install);

        const RunnerResult result = RunRemovalInProcess(c.locale);

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.codePage, c.codePage);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(result.passes, 4);
        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(m_root + L"victim\\precious.txt"), "precious");
        EXPECT_EQ(ReadTextFile(m_root + L"victim.txt"), "precious");
        for (const std::wstring& source : PendingSources())
            EXPECT_EQ(source.compare(0, install.size(), install), 0) << Narrow(source);
    }
}

TEST_F(RemoveInstallDirectoryTest, FileWithoutAFittingCandidateGoesAtRestartWhereItLies)
{
    struct Case {
        const char* what;
        std::wstring name;
        int copies;  // read-only files of that name, each in a folder of its own
        size_t moved;
        // Handed to the restart where it lies; else left in place, when even by its path it can
        // no longer be judged the file that was listed (Wine reports such a long name's place
        // otherwise than it was reached).
        bool handedOver;
    } cases[] = {
        // The name with ".del" is longer than the file system allows.
        {"no candidate fits", std::wstring(253, L'n'), 1, 0, false},
        // Eleven files of the same name take ".del" to ".del10"; the twelfth finds none free.
        {"every candidate taken", L"taken.dll", 12, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        RemoveAsideFolders();
        const std::wstring install = m_root + L"install\\";
        WriteTextFile(install + L"Fixora.exe", "program");
        for (int i = 0; i < c.copies; ++i) {
            const std::wstring file = VerbatimPath(install + std::to_wstring(i) + L"\\" + c.name);
            WriteTextFile(file, "locked");
            MakeReadOnly(file);
        }
        PointInstallPathAt(install);

        RunRemoval();

        const RemovalReport& report = m_report;
        EXPECT_EQ(report.movedAside.size(), c.moved);
        EXPECT_EQ(report.leftInPlace.empty(), c.handedOver);
        // The one that cannot be moved is handed to the restart where it lies, as only
        // administrators can change the folders on its path; besides it only its folders and
        // what was moved aside are scheduled.
        std::vector<std::wstring> left;
        for (const std::wstring& source : PendingSources()) {
            if (source.back() != L'\\' && source.compare(0, install.size(), install) == 0) {
                left.push_back(source);
                continue;
            }
            const bool inInstall = source.compare(0, install.size(), install) == 0 && source.back() == L'\\';
            const bool aside =
                !AsideFoldersOnC().empty() && source.compare(0, AsideFoldersOnC()[0].size(), AsideFoldersOnC()[0]) == 0;
            EXPECT_TRUE(inInstall || aside) << Narrow(source);
        }
        if (!c.handedOver) left = report.leftInPlace;
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(ReadTextFile(VerbatimPath(left[0])), "locked");
        EXPECT_EQ(report.scheduledAtRestart, PendingSources());
        SetFileAttributesW(VerbatimPath(left[0]).c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveTree(install);
    }
}

TEST_F(RemoveInstallDirectoryTest, TemporaryFolderNamingTheSystemFolderGetsNothing)
{
    // The user's environment names the system folder as the temporary folder; a file there has
    // the name a moved file would take.
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring systemFolder = std::wstring(system) + L"\\";
    const std::wstring planted = systemFolder + L"victim.dll.del";
    WriteTextFile(planted, "the system's own");
    const std::vector<std::wstring> before = EntryNames(systemFolder);
    struct Environment {
        std::wstring temp = Variable(L"TEMP"), tmp = Variable(L"TMP");
        static std::wstring Variable(const wchar_t* name)
        {
            wchar_t value[MAX_PATH] = {};
            GetEnvironmentVariableW(name, value, MAX_PATH);
            return value;
        }
        ~Environment()
        {
            SetEnvironmentVariableW(L"TEMP", temp.c_str());
            SetEnvironmentVariableW(L"TMP", tmp.c_str());
        }
    } restore;
    ASSERT_TRUE(SetEnvironmentVariableW(L"TEMP", system));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", system));
    ASSERT_EQ(TempFolder(), systemFolder);
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(install + L"victim.dll", "installed");
    MakeReadOnly(install + L"victim.dll");
    PointInstallPathAt(install);

    RunRemoval();

    EXPECT_FALSE(Exists(install));
    EXPECT_EQ(ReadTextFile(planted), "the system's own");
    ASSERT_EQ(m_report.movedAside.size(), 1u);
    EXPECT_EQ(ReadTextFile(m_report.movedAside[0].to), "installed");
    EXPECT_EQ(EntryNames(systemFolder), before);
    for (const std::wstring& source : PendingSources()) EXPECT_NE(source.find(systemFolder), 0u) << Narrow(source);
    DeleteFileW(planted.c_str());
}

TEST_F(RemoveInstallDirectoryTest, NothingIsScheduledWhereUsersCouldRedirectIt)
{
    // The installation lies below a folder that other accounts may change: its folders are not
    // handed to the system, and the file in use goes into the folder for files in use, which is
    // scheduled. On a drive whose root everyone may change no such folder can be made: the file
    // stays.
    enum class Place {
        Plain,
        EveryoneMayWrite,
        OtherOwner,
        OpenDrive
    };
    struct Case {
        const char* what;
        Place place;
        bool foldersScheduled;
        bool movedAside;
    } cases[] = {
        {"a folder only administrators may change", Place::Plain, true, true},
        {"below a folder everyone may write", Place::EveryoneMayWrite, false, true},
        {"below a folder of another account", Place::OtherOwner, false, true},
        {"on a drive everyone may change", Place::OpenDrive, false, false},
    };
    DriveEveryoneMayChange drive;
    ASSERT_TRUE(drive.Ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        RemoveAsideFolders();
        // The folder whose security differs lies two levels above the installation.
        const std::wstring above = m_root + std::to_wstring(static_cast<int>(c.place)) + L"\\";
        std::wstring install = above + L"mid\\install\\";
        MakeFolders(install);
        switch (c.place) {
        case Place::Plain: break;
        case Place::EveryoneMayWrite: ASSERT_EQ(RunUnix("chmod 777 '" + UnixPath(above) + "'"), 0u); break;
        case Place::OtherOwner: ASSERT_EQ(RunUnix("chown 4321 '" + UnixPath(above) + "'"), 0u); break;
        case Place::OpenDrive: install = std::wstring(DriveEveryoneMayChange::Root()) + L"install\\"; break;
        }
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(install + L"sub\\in-use.dll", "in use");
        MakeReadOnly(install + L"sub\\in-use.dll");
        PointInstallPathAt(install);

        RunRemoval();

        const RemovalReport& report = m_report;
        ASSERT_TRUE(report.folder.accepted) << report.folder.refusal;
        const std::vector<std::wstring> sources = PendingSources();
        EXPECT_EQ(report.scheduledAtRestart, sources);
        const bool anyInstallFolder = std::any_of(sources.begin(), sources.end(), [&](const std::wstring& source) {
            return source.compare(0, install.size(), install) == 0;
        });
        EXPECT_EQ(anyInstallFolder, c.foldersScheduled);
        EXPECT_EQ(report.notScheduled.empty(), c.foldersScheduled);
        if (c.movedAside) {
            ASSERT_EQ(report.movedAside.size(), 1u);
            ASSERT_EQ(report.asideFolders.size(), 1u);
            EXPECT_EQ(ReadTextFile(report.movedAside[0].to), "in use");
            const std::wstring aside = report.asideFolders[0] + L"\\";
            EXPECT_EQ(std::count(sources.begin(), sources.end(), report.movedAside[0].to), 1);
            EXPECT_EQ(std::count(sources.begin(), sources.end(), aside), 1);
            EXPECT_FALSE(Exists(install));
        } else {
            EXPECT_TRUE(report.movedAside.empty());
            EXPECT_EQ(report.leftInPlace, std::vector<std::wstring>(1, install + L"sub\\in-use.dll"));
            EXPECT_EQ(ReadTextFile(install + L"sub\\in-use.dll"), "in use");
            EXPECT_TRUE(sources.empty());
            EXPECT_EQ(drive.Listing().find("Mendara"), std::string::npos) << drive.Listing();
        }
    }
}

TEST_F(RemoveInstallDirectoryTest, StartedInsideTheFolderItGoesWithoutWaitingForTheRestart)
{
    const std::wstring install = m_root + L"\x7A0B\x5E8F\\";
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(install + L"bin\\a.dll", "a");
    PointInstallPathAt(install);
    ASSERT_TRUE(SetCurrentDirectoryW((install + L"bin").c_str()));

    RunRemoval();

    // Our own working folder holds "bin" through the first two passes; the stopping tool, which
    // runs in the system folder, holds nothing, so the third pass removes what is left.
    EXPECT_FALSE(Exists(install));
    ASSERT_EQ(m_report.passes.size(), 4u);
    EXPECT_EQ(m_report.passes[2].foldersRemoved, 2);
}

TEST_F(RemoveInstallDirectoryTest, FolderSwappedForALinkDuringTheWalkIsNeverFollowed)
{
    // Outside the installation: what the links point at. Inside: folders that a second thread
    // swaps for those links as soon as the walk has begun, after the listing saw plain folders.
    const std::wstring outside = m_root + L"outside\\";
    WriteTextFile(outside + L"precious.txt", "precious");
    WriteTextFile(outside + L"deep\\more.txt", "more");
    const std::wstring install = m_root + L"install\\";
    const std::wstring staging = m_root + L"staging\\";
    const int kSwapped = 40;
    WriteTextFile(install + L"Fixora.exe", "program");
    for (int i = 0; i < 200; ++i) WriteTextFile(install + L"file" + std::to_wstring(i) + L".txt", "x");
    MakeFolders(staging);
    for (int i = 0; i < kSwapped; ++i) {
        MakeFolders(install + L"swap" + std::to_wstring(i));
        ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"outside") + "' '" + UnixPath(staging) + "/link" +
                          std::to_string(i) + "'"),
                  0u);
    }
    PointInstallPathAt(install);

    // The swaps are Unix renames: Wine's own rename of a link would move the link's target.
    // A shell started beforehand waits until the walk has deleted one of the files, then swaps.
    std::string script = "cd '" + UnixPath(install) + "' && while";
    for (int i = 0; i < 200; i += 20)
        script += std::string(i == 0 ? "" : " &&") + " [ -e file" + std::to_string(i) + ".txt ]";
    script += "; do :; done; for i in $(seq 0 " + std::to_string(kSwapped - 1) + "); do mv swap$i '" +
              UnixPath(staging) + "/real'$i && mv '" + UnixPath(staging) + "/link'$i swap$i; done";
    {
        UnixInBackground swapper(script);
        Sleep(300);

        RunRemoval();
    }

    EXPECT_EQ(ReadTextFile(outside + L"precious.txt"), "precious");
    EXPECT_EQ(ReadTextFile(outside + L"deep\\more.txt"), "more");
    for (const std::wstring& source : PendingSources())
        EXPECT_EQ(source.find(outside), std::wstring::npos) << Narrow(source);
}

namespace {

// The parts of a log line, in the log's UTF-8.
std::string LogPath(const std::wstring& path)
{
    std::string utf8(
        static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

// Whether a Unix path is a link (exit code 0 of test -L).
bool IsUnixLink(const std::wstring& windowsPath)
{
    return RunUnix("test -L '" + UnixPath(windowsPath) + "'") == 0;
}

}  // namespace

TEST_F(RemoveInstallDirectoryTest, LinksInTheTreeGoAsLinksOrStayAndTheirTargetsAreNeverTouched)
{
    // Unix links, which Wine lists as plain files and folders and opens as their targets: the
    // target must stay whole, and a link that cannot be removed as the link is left in place,
    // logged, and neither counted as gone nor left to the restart.
    const std::wstring outside = m_root + L"outside\\";
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(outside + L"victim.dll", "victim");
    WriteTextFile(outside + L"folder\\inner.txt", "inner");
    MakeFolders(outside + L"empty");
    const std::vector<const wchar_t*> plainFiles = {L"Fixora.exe", L"plain.txt", L"sub\\plain.txt",
                                                    L"sub\\deeper\\other.txt"};
    for (const wchar_t* file : plainFiles) WriteTextFile(install + file, "plain");
    struct Case {
        const char* what;
        const wchar_t* link;
        std::wstring target;
    } cases[] = {
        {"to a file", L"file-link.dll", outside + L"victim.dll"},
        {"to a folder", L"folder-link", outside + L"folder"},
        {"to an empty folder, which a deletion through its handle would remove", L"sub\\empty-link",
         outside + L"empty"},
        {"to a file, deeper down", L"sub\\deeper\\victim.dll", outside + L"victim.dll"},
    };
    for (const Case& c : cases)
        ASSERT_EQ(RunUnix("ln -s '" + UnixPath(c.target) + "' '" + UnixPath(install + c.link) + "'"), 0u) << c.what;
    PointInstallPathAt(install);

    const std::string log = RemoveLogged();

    EXPECT_EQ(ReadTextFile(outside + L"victim.dll"), "victim");
    EXPECT_EQ(ReadTextFile(outside + L"folder\\inner.txt"), "inner");
    EXPECT_TRUE(Exists(outside + L"empty"));
    for (const wchar_t* file : plainFiles) EXPECT_FALSE(Exists(install + file)) << Narrow(file);
    ASSERT_EQ(m_report.passes.size(), 4u);
    EXPECT_EQ(m_report.passes[0].filesRemoved, static_cast<int>(plainFiles.size()));
    EXPECT_TRUE(m_report.notDeleted.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring link = install + c.link;
        // Removed as the link, or still the link it was.
        if (Exists(link)) {
            EXPECT_TRUE(IsUnixLink(link));
            EXPECT_EQ(LinesWith(log, {"left in place", LogPath(link) + "\""}).size(), 4u) << log;
        }
        for (const std::wstring& source : PendingSources()) {
            EXPECT_NE(source.compare(0, link.size(), link), 0) << Narrow(source);
            EXPECT_EQ(source.find(outside), std::wstring::npos) << Narrow(source);
        }
    }
}

TEST_F(RemoveInstallDirectoryTest, FolderAboveRenamedAndReplacedByALinkMidWalkSendsNoDeletionOutside)
{
    // Outside: a tree of the same names as the installation's, which a walk by path would reach
    // through the link once it stands where the folder above was.
    const std::wstring above = m_root + L"above\\";
    const std::wstring install = above + L"install\\";
    const std::wstring outside = m_root + L"outside\\";
    const int kFiles = 2000;
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(outside + L"install\\Fixora.exe", "outside");
    for (int i = 0; i < kFiles; ++i) {
        const std::wstring name = L"d" + std::to_wstring(i % 20) + L"\\f" + std::to_wstring(i) + L".txt";
        WriteTextFile(install + name, "inside");
        WriteTextFile(outside + L"install\\" + name, "outside");
    }
    PointInstallPathAt(install);
    // Wine makes no links from the Windows side: a Unix shell, started beforehand, waits until
    // the walk has deleted one of the files, then renames the folder above and links its name
    // to the outside tree.
    std::string script = "cd '" + UnixPath(install) + "' && while";
    for (int i = 0; i < 20; ++i)
        script +=
            std::string(i == 0 ? "" : " &&") + " [ -e d" + std::to_string(i) + "/f" + std::to_string(i) + ".txt ]";
    script += "; do :; done; mv '" + UnixPath(m_root + L"above") + "' '" + UnixPath(m_root + L"above-old") +
              "' && ln -s '" + UnixPath(m_root + L"outside") + "' '" + UnixPath(m_root + L"above") + "'";
    {
        UnixInBackground swapper(script);
        RunRemoval();
    }

    ASSERT_TRUE(IsUnixLink(m_root + L"above")) << "the swap did not happen";
    // Every file outside is still there, and nothing there is left to the restart.
    const std::string count = "[ $(grep -rl outside '" + UnixPath(m_root + L"outside") + "' | wc -l) -eq " +
                              std::to_string(kFiles + 1) + " ]";
    EXPECT_EQ(RunUnix(count), 0u);
    for (const std::wstring& source : PendingSources()) {
        EXPECT_EQ(source.find(outside), std::wstring::npos) << Narrow(source);
        EXPECT_EQ(source.compare(0, install.size(), install) == 0 && source.size() > install.size(), false)
            << Narrow(source);
    }
}

TEST_F(RemoveInstallDirectoryTest, FolderPutInTheCheckedPlaceAfterTheFirstPassIsNotWalked)
{
    struct Case {
        const char* what;
        bool fromUnix;
    } cases[] = {
        // A Windows program cannot rename the folder while the removal holds it.
        {"renamed by a Windows program", false},
        // The Unix side can, and the folder then at the checked path is another one.
        {"renamed from the Unix side", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        const std::wstring install = m_root + L"install\\";
        const std::wstring replacement = m_root + L"replacement\\";
        RemoveTree(install);
        RemoveTree(m_root + L"install-old");
        RemoveTree(replacement);
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(install + L"data.txt", "data");
        WriteTextFile(install + L"held.dat", "held");
        // The replacement holds the same names, and what shows it is the product's.
        WriteTextFile(replacement + L"Fixora.exe", "precious");
        WriteTextFile(replacement + L"data.txt", "precious");
        WriteTextFile(replacement + L"sub\\more.txt", "precious");
        PointInstallPathAt(install);
        // Held open by another program, the file keeps the folder there after the first pass.
        FileLockedByOtherProcess holder(install + L"held.dat");
        ASSERT_TRUE(holder.Holding());

        // As soon as the first pass has ended, the folder is renamed away and the replacement
        // renamed into its place.
        struct Swap {
            std::wstring install;
            std::wstring replacement;
            bool fromUnix;
            bool renamed = false;
            static DWORD WINAPI Run(void* argument)
            {
                Swap& swap = *static_cast<Swap*>(argument);
                const std::wstring log = TempFolder() + L"Mendara-uninstall.log";
                for (int i = 0; i < 60000 && ReadTextFile(log).find("removal: pass 1:") == std::string::npos; ++i)
                    Sleep(1);
                const std::wstring old = swap.install.substr(0, swap.install.size() - 1) + L"-old";
                if (swap.fromUnix) {
                    swap.renamed = RunUnix("mv '" + UnixPath(swap.install) + "' '" + UnixPath(old) + "' && mv '" +
                                           UnixPath(swap.replacement) + "' '" + UnixPath(swap.install) + "'") == 0;
                } else {
                    swap.renamed = MoveFileExW(swap.install.c_str(), old.c_str(), 0) &&
                                   MoveFileExW(swap.replacement.c_str(), swap.install.c_str(), 0);
                }
                return 0;
            }
        } swap{install, replacement, c.fromUnix};
        // The log of an earlier run would start the swap before the check.
        DeleteFileW((TempFolder() + L"Mendara-uninstall.log").c_str());
        HANDLE thread = CreateThread(nullptr, 0, Swap::Run, &swap, 0, nullptr);
        ASSERT_NE(thread, nullptr);

        const std::string log = RemoveLogged();

        WaitForSingleObject(thread, 60000);
        CloseHandle(thread);
        EXPECT_EQ(swap.renamed, c.fromUnix);
        // The replacement, wherever it now is, keeps everything.
        const std::wstring now = swap.renamed ? install : replacement;
        EXPECT_EQ(ReadTextFile(now + L"Fixora.exe"), "precious");
        EXPECT_EQ(ReadTextFile(now + L"data.txt"), "precious");
        EXPECT_EQ(ReadTextFile(now + L"sub\\more.txt"), "precious");
        for (const std::wstring& source : PendingSources()) {
            EXPECT_NE(source, now + L"data.txt");
            EXPECT_NE(source, now + L"Fixora.exe");
            EXPECT_NE(source.substr(0, (now + L"sub").size()), now + L"sub");
        }
        if (!c.fromUnix) {
            EXPECT_FALSE(Exists(install + L"data.txt"));
        }
    }
}

TEST_F(RemoveInstallDirectoryTest, StackTheWalkNeedsDoesNotGrowWithTheTreesDepth)
{
    // A walk that recursed would need at least a frame per level; this one keeps its own stack.
    // Each walk runs on a thread of its own, whose stack is marked before the walk: what the walk
    // overwrote shows how deep it went. (Wine gives every thread a stack of at least 1 MiB, so
    // a small stack would not show it.)
    struct Walk {
        IRemovalSink* record;
        std::wstring folder;
        size_t deepest = 0;
        static DWORD WINAPI Run(void* argument)
        {
            Walk& walk = *static_cast<Walk*>(argument);
            // Half a megabyte of the stack below this frame marked, page after page downwards as
            // the system lets a stack grow; then the lowest byte the walk changed.
            BYTE mark = 0;
            const uintptr_t here = reinterpret_cast<uintptr_t>(&mark);
            volatile BYTE* const top = reinterpret_cast<volatile BYTE*>(here - 1024);
            volatile BYTE* const floor = reinterpret_cast<volatile BYTE*>(here - 1024 - 512 * 1024);
            for (volatile BYTE* at = top; at > floor; --at) *at = 0xA5;
            WalkTree(walk.folder, *walk.record);
            volatile BYTE* lowest = floor + 1;
            while (lowest < top && *lowest == 0xA5) ++lowest;
            walk.deepest = static_cast<size_t>(top - lowest);
            return 0;
        }
    };
    struct Case {
        int depth;
        size_t deepest;
    } cases[] = {{10, 0}, {400, 0}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::wstring top = m_root + L"deep" + std::to_wstring(c.depth);
        std::string chain;
        for (int i = 0; i < c.depth; ++i) chain += "/d";
        ASSERT_EQ(
            RunUnix("mkdir -p '" + UnixPath(top) + chain + "' && echo bottom > '" + UnixPath(top) + chain +
                    "/bottom.txt' && echo mid > '" + UnixPath(top) + chain.substr(0, chain.size() / 2) + "/mid.txt'"),
            0u);
        Walk walk{&m_report, top + L"\\"};
        HANDLE thread = CreateThread(nullptr, 0, Walk::Run, &walk, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        ASSERT_EQ(WaitForSingleObject(thread, 300000), WAIT_OBJECT_0);
        CloseHandle(thread);
        c.deepest = walk.deepest;
        EXPECT_FALSE(Exists(top));
    }
    EXPECT_TRUE(m_report.notDeleted.empty());
    EXPECT_TRUE(PendingOperations().empty());
    EXPECT_GT(cases[0].deepest, 0u);
    EXPECT_LT(cases[1].deepest, cases[0].deepest + 4096) << cases[0].deepest << " bytes at depth 10";
}

TEST_F(RemoveInstallDirectoryTest, SubFolderHeldByAnotherProgramKeepsWhatCannotBeReached)
{
    struct Case {
        const char* what;
        DWORD share;
        bool listed;
    } cases[] = {
        // Nothing inside can be listed: tried in every pass, then left with its contents.
        {"held without sharing", 0, false},
        // As a program's current folder holds it: its files go, the folder itself at restart.
        {"held sharing reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        const std::wstring install = m_root + L"install\\";
        const std::wstring locked = install + L"locked";
        RemoveTree(install);
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(install + L"top.txt", "top");
        WriteTextFile(locked + L"\\inside.txt", "inside");
        WriteTextFile(locked + L"\\deeper\\more.txt", "more");
        PointInstallPathAt(install);
        std::string log;
        {
            FileLockedByOtherProcess holder(locked, L"", c.share);
            ASSERT_TRUE(holder.Holding());

            log = RemoveLogged();
        }

        EXPECT_FALSE(Exists(install + L"top.txt"));
        EXPECT_FALSE(Exists(install + L"Fixora.exe"));
        const RemovalReport& report = m_report;
        ASSERT_EQ(report.passes.size(), 4u);
        const std::vector<std::wstring> pending = PendingSources();
        if (c.listed) {
            EXPECT_FALSE(Exists(locked + L"\\inside.txt"));
            EXPECT_FALSE(Exists(locked + L"\\deeper"));
            EXPECT_EQ(report.passes[0].filesRemoved, 4);
            EXPECT_NE(std::find(pending.begin(), pending.end(), locked + L"\\"), pending.end());
        } else {
            EXPECT_EQ(ReadTextFile(locked + L"\\inside.txt"), "inside");
            EXPECT_EQ(ReadTextFile(locked + L"\\deeper\\more.txt"), "more");
            EXPECT_EQ(report.passes[0].filesRemoved, 2);
            EXPECT_EQ(report.passes[0].foldersRemoved, 0);
            EXPECT_EQ(
                LinesWith(log, {"cannot be listed", LogPath(locked) + "\"", "tried again in the next pass"}).size(), 3u)
                << log;
            EXPECT_EQ(
                LinesWith(log, {"cannot be listed", LogPath(locked) + "\"", "left in place with its contents"}).size(),
                1u)
                << log;
            for (const std::wstring& source : pending)
                EXPECT_NE(source.compare(0, locked.size(), locked), 0) << Narrow(source);
        }
    }
}

TEST_F(RemoveInstallDirectoryTest, NamesTheSystemRefusesAreNotCountedAsGone)
{
    // Names made on the Unix side that Wine lists but refuses in every call.
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(install + L"sub\\plain.txt", "plain");
    const std::vector<std::wstring> refused = {
        install + L"a*b.txt", install + L"x<y.dat", install + L"p|q", install + L"say\"hi\"", install + L"sub\\q>r.ini",
    };
    for (const std::wstring& name : refused) {
        std::string unixName = UnixPath(install) + "/" + Narrow(name.substr(install.size()));
        for (char& ch : unixName)
            if (ch == '\\') ch = '/';
        ASSERT_EQ(RunUnix("printf kept > '" + unixName + "'"), 0u) << Narrow(name);
    }
    PointInstallPathAt(install);

    const std::string log = RemoveLogged();

    const RemovalReport& report = m_report;
    ASSERT_EQ(report.passes.size(), 4u);
    EXPECT_EQ(report.passes[0].filesRemoved, 2);
    EXPECT_TRUE(Exists(install + L"sub"));
    const std::vector<std::wstring> pending = PendingSources();
    for (const std::wstring& name : refused) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(LinesWith(log, {"cannot be opened under its listed name", LogPath(name) + "\""}).size(), 4u) << log;
        // Left to the system under its listed name, once, where scheduling is allowed at all.
        EXPECT_LE(std::count(pending.begin(), pending.end(), name), 1);
        EXPECT_EQ(std::count(report.scheduledAtRestart.begin(), report.scheduledAtRestart.end(), name),
                  std::count(pending.begin(), pending.end(), name));
    }
}
