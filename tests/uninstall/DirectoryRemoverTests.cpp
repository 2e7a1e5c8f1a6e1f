// Removal of real trees in the prefix: what goes, what is moved aside, what is left to the next
// restart, and what must never be touched.
#include "DirectoryRemover.h"
#include "ProtectedFolders.h"
#include "UninstallTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uninstall_test;

namespace {

// Gives the name of the running test for use as a folder name. A slash, which gtest puts into the
// names of parameterised tests, would split the path into two folders, so it becomes a dash.
// Widening one char at a time is enough for ASCII test names. Call it from inside a test or its
// SetUp: elsewhere gtest has no current test and returns null.
std::wstring CurrentTestName()
{
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring wide;
    for (const char* c = name; *c; ++c) wide += (*c == '/') ? L'-' : static_cast<wchar_t>(*c);
    return wide;
}

std::wstring UserName()
{
    // The zeroed buffer makes an unset USERNAME come out as an empty string.
    wchar_t buffer[256] = {};
    GetEnvironmentVariableW(L"USERNAME", buffer, 256);
    return buffer;
}

// Removes leftovers of earlier runs from the temporary folder: "<name>.del", "<name>.del1" ...
void ClearAsideNames(const std::wstring& name)
{
    // Round 0 gives the plain ".del" name and rounds 1 to 10 the numbered ones, eleven candidates
    // in all. Failures are ignored, since usually no such file exists.
    for (int n = 0; n <= 10; ++n) {
        std::wstring candidate = TempFolder() + name + L".del" + (n == 0 ? L"" : std::to_wstring(n));
        // DeleteFileW refuses a read-only file, and the files moved aside in these tests are
        // read-only, so the attribute has to go first.
        SetFileAttributesW(candidate.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(candidate.c_str());
    }
}

// Makes a file that DeleteFileW refuses but that can still be renamed. That is what sends the
// remover past plain deletion to moving the file aside.
void MakeReadOnly(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

// Each test works in its own folder with the product's fixed registry values reset around it.
class RemoveInstallDirectoryTest : public ::testing::Test {
protected:
    // The install path and the pending operations live outside the test's folder, so a run that
    // was cut short can leave them behind. They are cleared before the test as well as after it,
    // because many tests compare the whole list of pending entries.
    void SetUp() override
    {
        m_root = FreshFolder(CurrentTestName());
        ClearPendingOperations();
        SetInstallPath(nullptr);
    }
    void TearDown() override
    {
        SetInstallPath(nullptr);
        ClearPendingOperations();
        // RelativePathIsRefused makes m_root the current folder, and Windows keeps the current
        // folder open. Stepping out of it first lets RemoveTree delete it.
        SetCurrentDirectoryW(TempFolder().c_str());
        RemoveTree(m_root);
    }
    // Stores the folder exactly as given, with or without a final backslash; callers rely on that
    // to test both spellings.
    void PointInstallPathAt(const std::wstring& folder) { SetInstallPath(Narrow(folder).c_str()); }

    std::wstring m_root;
    // gtest builds a new fixture for each test, so every test starts with an unused remover. Cases
    // looped over inside one test share it.
    DirectoryRemover m_remover;
};

}  // namespace

TEST(ProtectedFolder, DecisionTable)
{
    const ProtectedFolders guarded = {
        {L"C:\\Program Files", L"C:\\users\\me", L"C:\\users\\me\\Desktop", L"C:\\users\\me\\Temp\\",
         L"\\\\fs\\home\\me"},
        {L"C:\\windows"},
    };
    // A path is judged after it is resolved, not by its spelling. "C:\Apps\..\Windows" comes down
    // to the guarded Windows folder and is refused, while "C:\Apps\..\..\Apps" climbs above the
    // root and is refused for that. Names are compared whole: "C:\Program" is the beginning of the
    // text "C:\Program Files" but is not its parent, so it may be removed.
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
    };
    for (const Case& c : cases) {
        // The path is printed on failure because the loop reports the same source line for every
        // row.
        EXPECT_EQ(IsProtectedFolder(c.path, guarded), c.refused) << Narrow(c.path);
    }
}

// Checks the form paths are brought into. In "C:/a//b/./c/../" the slashes turn into backslashes,
// the empty part and "." drop out, and ".." cancels "c", which leaves "C:\a\b\".
TEST(ProtectedFolder, NormalisedForms)
{
    struct Case {
        const wchar_t* path;
        // Empty means the path has no usable form: it is relative, lacks a share name or climbs
        // above its root. The other results end in a backslash, so "C:\Program\" is not a text
        // prefix of "C:\Program Files\".
        const wchar_t* normalised;
    } cases[] = {
        {L"C:/a//b/./c/../", L"C:\\a\\b\\"},
        {L"C:\\a\\b", L"C:\\a\\b\\"},
        {L"C:\\a. \\b", L"C:\\a\\b\\"},
        {L"\\\\srv\\sh", L"\\\\srv\\sh\\"},
        {L"\\\\srv\\sh\\x\\..\\y", L"\\\\srv\\sh\\y\\"},
        {L"C:\\", L"C:\\"},
        {L"C:\\a\\..\\..", L""},
        {L"\\\\srv\\", L""},
        {L"a\\b", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseFolderPath(c.path), c.normalised) << Narrow(c.path);
}

TEST(ProtectedFolder, ShellFoldersOfThisMachine)
{
    const ProtectedFolders guarded = GatherProtectedFolders();
    const std::wstring user = L"C:\\users\\" + UserName();
    struct Case {
        // Held as strings rather than literal pointers, because several paths are put together at
        // run time from the user name and the temporary folder.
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
        {L"C:\\uninstall-tests\\app", false},
        {L"C:\\Program Files\\Mendara", false},
        {user + L"\\Temp\\Mendara", false},
        {user + L"\\AppData\\Roaming\\Mendara", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProtectedFolder(c.path, guarded), c.refused) << Narrow(c.path);
}

TEST_F(RemoveInstallDirectoryTest, RemovesPlainTreesWhole)
{
    // The "dots" case guards the skipping of the "." and ".." entries in a folder listing. A test
    // of the first character alone would pass over ".hidden" and "..twice" too, and the folder
    // could then not be removed.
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
        // The pending entries are compared as a complete list below, so those of the previous case
        // must be gone first.
        ClearPendingOperations();
        const std::wstring install = m_root + c.name + L"\\";
        // The "empty" case lists no files or folders; in that case and the others the program file
        // written below is still added.
        MakeFolders(install);
        for (const wchar_t* file : c.files) WriteTextFile(install + file, "content");
        for (const wchar_t* folder : c.emptyFolders) MakeFolders(install + folder);
        // What shows that the folder is the product's installation.
        WriteTextFile(install + L"Fixora.exe", "program");
        // A neighbour whose name starts with the same text, and a file beside the folder.
        WriteTextFile(m_root + c.name + L"-2\\keep.txt", "neighbour");
        WriteTextFile(m_root + c.name + L".txt", "beside");
        PointInstallPathAt(install);

        m_remover.RemoveInstallDirectory();

        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(m_root + c.name + L"-2\\keep.txt"), "neighbour");
        EXPECT_EQ(ReadTextFile(m_root + c.name + L".txt"), "beside");
        EXPECT_TRUE(m_remover.FailedFiles().empty());
        // Four passes run even though the first one already removed the tree. The count belongs to
        // one run: the same remover serves all the cases and still reports 4 after each.
        EXPECT_EQ(m_remover.PassCount(), 4);
        // Gone after the first pass; each later pass asks for the missing folder at restart.
        EXPECT_EQ(PendingSources(), std::vector<std::wstring>(3, install));
    }
}

TEST_F(RemoveInstallDirectoryTest, ReadOnlyFileIsMovedAsideAndScheduled)
{
    // The temporary folder is shared between runs, so the process id keeps this file apart from
    // those of another run going on at the same time.
    const std::wstring name = L"readonly-" + std::to_wstring(GetCurrentProcessId()) + L".dat";
    ClearAsideNames(name);
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"plain.txt", "plain");
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(install + L"sub\\" + name, "locked content");
    MakeReadOnly(install + L"sub\\" + name);
    PointInstallPathAt(install);

    m_remover.RemoveInstallDirectory();

    const std::wstring aside = TempFolder() + name + L".del";
    EXPECT_FALSE(Exists(install));
    EXPECT_EQ(ReadTextFile(aside), "locked content");
    // The read-only file survives the first pass, so neither folder is empty and both are
    // scheduled, the inner one first because a folder can be removed only once it is empty. The
    // second pass moves the file aside and schedules it there, after which both folders go at once
    // without an entry. The last two passes add one entry each, which makes five.
    const std::vector<std::wstring> expected = {
        install + L"sub\\", install,  // first pass: both folders still hold the file
        aside,                        // the file moved aside, deleted at restart
        install, install,             // third and fourth pass: the folder is gone
    };
    EXPECT_EQ(PendingSources(), expected);
    const std::vector<std::wstring> all = PendingOperations();
    // Pending operations are stored as pairs of source and target, so five entries give ten
    // strings. The check is fatal because the loop below relies on the pairing.
    ASSERT_EQ(all.size(), 2 * expected.size());
    // Targets sit at the odd positions. An empty target tells the system to delete the source; a
    // filled one would make it a rename.
    for (size_t i = 1; i < all.size(); i += 2) EXPECT_TRUE(all[i].empty()) << "target " << i;
    // The moved file lies outside m_root, so TearDown does not reach it. It kept its read-only
    // attribute, which has to be cleared before it can be deleted.
    SetFileAttributesW(aside.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(aside.c_str());
}

// Two files with one name compete for the same place in the temporary folder. The second must take
// the next number and not replace the first, or one content would be lost.
TEST_F(RemoveInstallDirectoryTest, SameNamesInDifferentFoldersGetNumberedCandidates)
{
    const std::wstring name = L"twin-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    ClearAsideNames(name);
    const std::wstring install = m_root + L"install\\";
    WriteTextFile(install + L"one\\" + name, "first");
    WriteTextFile(install + L"two\\" + name, "second");
    WriteTextFile(install + L"Fixora.exe", "program");
    MakeReadOnly(install + L"one\\" + name);
    MakeReadOnly(install + L"two\\" + name);
    // The first aside name stays taken: read-only files in the temporary folder cannot be deleted.
    PointInstallPathAt(install);

    m_remover.RemoveInstallDirectory();

    EXPECT_FALSE(Exists(install));
    const std::string first = ReadTextFile(TempFolder() + name + L".del");
    const std::string second = ReadTextFile(TempFolder() + name + L".del1");
    // Which one the file system lists first decides which gets which name.
    EXPECT_TRUE((first == "first" && second == "second") || (first == "second" && second == "first"))
        << first << " / " << second;
    // Numbering stops at the first free name: with two files, ".del" and ".del1" are used and
    // ".del2" is not.
    EXPECT_FALSE(Exists(TempFolder() + name + L".del2"));
    ClearAsideNames(name);
}

TEST_F(RemoveInstallDirectoryTest, FileHeldOpenByAnotherProcessIsScheduledWhereItIs)
{
    const std::wstring name = L"held-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    ClearAsideNames(name);
    const std::wstring install = m_root + L"install\\";
    const std::wstring held = install + name;
    WriteTextFile(held, "running");
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(install + L"other.txt", "other");
    PointInstallPathAt(install);
    {
        // The lock lives in its own block so that it covers the run and the checks but is released
        // before TearDown, which could not remove the folder while the file is held.
        FileLockedByOtherProcess lock(held);
        // Without a lock actually in place the file would simply be deleted and the test would
        // show nothing, so it stops here.
        ASSERT_TRUE(lock.Holding());

        m_remover.RemoveInstallDirectory();

        EXPECT_TRUE(Exists(held));
        EXPECT_FALSE(Exists(install + L"other.txt"));
        EXPECT_FALSE(Exists(TempFolder() + name + L".del"));
        // Neither deleted nor moved: the system deletes it under its own path at the restart.
        const std::vector<std::wstring> expected = {install, held, install, install, install};
        // The first pass cannot empty the folder and schedules it. The second can neither delete
        // nor move the file, so it schedules the file and then the folder; the third and fourth
        // add the folder again. Order matters at the restart: the first folder entry fails while
        // the file is still there, and one that follows the file succeeds.
        EXPECT_EQ(PendingSources(), expected);
        // The report must tell the same story as the registry, entry for entry and in the same
        // order.
        EXPECT_EQ(m_remover.Report().scheduledAtRestart, expected);
        EXPECT_TRUE(m_remover.Report().movedAside.empty());
        // The third and fourth passes record the file again; nothing reads those records.
        EXPECT_EQ(m_remover.FailedFiles(), std::vector<std::wstring>(2, held));
    }
}

// If the backslash were not supplied, a search for "App" plus "*" would also match "AppBackup" and
// "AppNotes.txt". Both neighbours are there to catch that.
TEST_F(RemoveInstallDirectoryTest, PathIsTreatedAsFolderWithOrWithoutFinalBackslash)
{
    struct Case {
        const wchar_t* name;
        bool finalBackslash;
    } cases[] = {{L"App", false}, {L"App2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        // Kept without a final backslash on purpose: appending "Backup\keep.txt" then names a file
        // in the neighbouring folder "AppBackup", not one inside "App".
        const std::wstring install = m_root + c.name;
        WriteTextFile(install + L"\\inside.txt", "inside");
        WriteTextFile(install + L"\\Fixora.exe", "program");
        WriteTextFile(install + L"Backup\\keep.txt", "neighbour folder");
        WriteTextFile(install + L"Notes.txt", "neighbour file");
        PointInstallPathAt(c.finalBackslash ? install + L"\\" : install);

        m_remover.RemoveInstallDirectory();

        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(install + L"Backup\\keep.txt"), "neighbour folder");
        EXPECT_EQ(ReadTextFile(install + L"Notes.txt"), "neighbour file");
    }
}

TEST_F(RemoveInstallDirectoryTest, WithoutAnExistingPathNothingGoesButTheProductIsStopped)
{
    struct Case {
        const char* what;
        // Tells a missing registry value from one that exists but is empty; the value field is
        // empty in both cases.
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
    // The helper program is copied under the product's file name, so that the process started from
    // it is found by that name.
    ASSERT_TRUE(CopyFileW(LockHolderProgram().c_str(), product.c_str(), FALSE));
    WriteTextFile(m_root + L"product\\state.dat", "state");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        // A new process is started for each case, because the one before has been ended by the
        // run.
        FileLockedByOtherProcess running(m_root + L"product\\state.dat", product);
        ASSERT_TRUE(running.Holding());
        if (c.set) {
            PointInstallPathAt(c.value);
        } else {
            SetInstallPath(nullptr);
        }

        m_remover.RemoveInstallDirectory();

        EXPECT_EQ(m_remover.PassCount(), 0);
        // Not even the missing folder is scheduled here, whereas DeleteDirectoryTree called
        // directly does schedule one. The difference comes from the check made before the first
        // pass.
        EXPECT_TRUE(PendingOperations().empty());
        EXPECT_EQ(ReadTextFile(canary), "canary");
        // Asked while the object is still alive, so it is the run that must have ended the process
        // and not the clean-up of the object itself.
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
    // The link is made with the Unix ln command, so this test needs Wine, which shows such a link
    // to Windows programs as a reparse point.
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"target") + "' '" + UnixPath(install) + "/linked'"), 0u);
    // Confirms that the link is seen as one. If it looked like an ordinary folder, the checks
    // below would not be testing links.
    ASSERT_NE(GetFileAttributesW((install + L"linked").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    PointInstallPathAt(install);

    m_remover.RemoveInstallDirectory();

    EXPECT_EQ(ReadTextFile(target + L"precious.txt"), "precious");
    EXPECT_EQ(ReadTextFile(target + L"deep\\more.txt"), "more");
    EXPECT_FALSE(Exists(install + L"Fixora.exe"));
    // What the system would not remove at once is left for the restart: the link, not its target.
    for (const std::wstring& source : PendingSources()) {
        EXPECT_EQ(source.find(target), std::wstring::npos) << Narrow(source);
        // The searched text ends in a backslash, so an entry for "install\linked" itself is
        // accepted, while "install\linked\precious.txt" would show that the walk had gone through
        // the link.
        EXPECT_EQ(source.find(install + L"linked\\"), std::wstring::npos) << Narrow(source);
    }
}

// Here the link is the installation folder itself and not an entry inside it. The test fixes only
// that the target keeps its file and is not scheduled; what becomes of the link is left open.
TEST_F(RemoveInstallDirectoryTest, InstallFolderThatIsALinkLeavesItsTargetWhole)
{
    const std::wstring target = m_root + L"target\\";
    WriteTextFile(target + L"precious.txt", "precious");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"target") + "' '" + UnixPath(m_root) + "/install'"), 0u);
    PointInstallPathAt(m_root + L"install");

    m_remover.RemoveInstallDirectory();

    EXPECT_EQ(ReadTextFile(target + L"precious.txt"), "precious");
    for (const std::wstring& source : PendingSources()) EXPECT_EQ(source.find(target), std::wstring::npos) << Narrow(source);
}

TEST_F(RemoveInstallDirectoryTest, RelativePathIsRefused)
{
    // Relative to the current folder the value would name an existing folder; it is still refused.
    WriteTextFile(m_root + L"Mendara\\Fixora.exe", "program");
    // With m_root as the current folder "Mendara" names a folder that exists and holds the
    // program, so the refusal can come only from the path being relative and not from a missing
    // folder.
    ASSERT_TRUE(SetCurrentDirectoryW(m_root.c_str()));
    SetInstallPath("Mendara");

    m_remover.RemoveInstallDirectory();

    EXPECT_EQ(m_remover.PassCount(), 0);
    EXPECT_EQ(ReadTextFile(m_root + L"Mendara\\Fixora.exe"), "program");
    EXPECT_TRUE(PendingOperations().empty());
}

TEST_F(RemoveInstallDirectoryTest, FolderHoldingAShellFolderIsRefused)
{
    // The user's documents moved into what "Path" names: removing it would take them along.
    const char* kUserShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    char previous[MAX_PATH] = {};
    DWORD size = sizeof previous;
    DWORD type = 0;
    // The type and size are kept along with the data, so the value can be put back byte for byte,
    // including one stored as an expandable string.
    const bool hadPrevious =
        RegQueryValueExA(key, "Personal", nullptr, &type, reinterpret_cast<BYTE*>(previous), &size) == ERROR_SUCCESS;
    const std::wstring install = m_root + L"install\\";
    const std::string documents = Narrow(install + L"Documents");
    WriteTextFile(install + L"Documents\\letter.txt", "letter");
    WriteTextFile(install + L"Fixora.exe", "program");
    // Points the user's documents into the installation folder before the run, so the remover
    // finds them there when it gathers the guarded folders. The size counts the closing null,
    // which a REG_SZ value should include.
    RegSetValueExA(key, "Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>(documents.c_str()),
                   static_cast<DWORD>(documents.size() + 1));
    PointInstallPathAt(install);

    m_remover.RemoveInstallDirectory();

    // Restored before the checks and outside TearDown, which knows nothing of this value. A value
    // that was not there before is deleted rather than left empty.
    if (hadPrevious) {
        RegSetValueExA(key, "Personal", 0, type, reinterpret_cast<const BYTE*>(previous), size);
    } else {
        RegDeleteValueA(key, "Personal");
    }
    RegCloseKey(key);
    EXPECT_EQ(m_remover.PassCount(), 0);
    EXPECT_EQ(ReadTextFile(install + L"Documents\\letter.txt"), "letter");
    EXPECT_EQ(ReadTextFile(install + L"Fixora.exe"), "program");
    EXPECT_TRUE(PendingOperations().empty());
}

TEST_F(RemoveInstallDirectoryTest, TreeDeeperThanMaxPathGoesWholeAndNothingOutside)
{
    const std::wstring install = m_root + L"install\\";
    // Also creates the installation folder, which has to exist before the loop below:
    // CreateDirectoryW makes one level at a time and fails without the parent.
    WriteTextFile(install + L"top.txt", "top");
    WriteTextFile(install + L"Fixora.exe", "program");
    WriteTextFile(m_root + L"install-neighbour\\keep.txt", "neighbour");
    WriteTextFile(m_root + L"keep.txt", "beside");
    // Built through verbatim paths, which are not bound to MAX_PATH.
    std::wstring deep = install;
    // Each round adds 41 characters, 40 letters and a backslash, until the folder path alone
    // reaches 400, well past the 260 of MAX_PATH.
    while (deep.size() < 400) {
        deep += std::wstring(40, L'd') + L"\\";
        CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
        // The range spans 49 lengths and a round adds 41, so the growing path cannot step over it.
        // A folder of 201 characters is still within MAX_PATH, but with the 64 of the file name it
        // comes to 265.
        if (deep.size() > 200 && deep.size() < 250) {
            // A name that fits its own buffer, but not once joined to its folder.
            WriteTextFile(L"\\\\?\\" + deep + std::wstring(60, L'n') + L".txt", "long name");
        }
    }
    WriteTextFile(L"\\\\?\\" + deep + L"bottom.txt", "bottom");
    PointInstallPathAt(install);

    m_remover.RemoveInstallDirectory();

    EXPECT_EQ(m_remover.PassCount(), 4);
    EXPECT_FALSE(Exists(install + L"top.txt"));
    EXPECT_EQ(ReadTextFile(m_root + L"install-neighbour\\keep.txt"), "neighbour");
    EXPECT_EQ(ReadTextFile(m_root + L"keep.txt"), "beside");
    // Every level is reached through the long-path form, down to the bottom.
    EXPECT_FALSE(Exists(L"\\\\?\\" + deep + L"bottom.txt"));
    // A folder can be removed only when it is empty, so one level left anywhere below would keep
    // this one in place.
    EXPECT_FALSE(Exists(install));
    EXPECT_TRUE(m_remover.FailedFiles().empty());
}

// Calls the walk directly, without the registry value and the checks made on it. One call is one
// pass and leaves one entry, which matches the three entries that the three later passes leave
// after a plain tree is gone.
TEST_F(RemoveInstallDirectoryTest, MissingFolderGivenToTheWalkIsStillScheduled)
{
    const std::wstring missing = m_root + L"missing\\";
    m_remover.DeleteDirectoryTree(Narrow(missing).c_str());
    EXPECT_EQ(PendingSources(), std::vector<std::wstring>(1, missing));
    EXPECT_TRUE(m_remover.FailedFiles().empty());
}

TEST_F(RemoveInstallDirectoryTest, TooLongFolderGivenToTheWalkIsSafe)
{
    // The 300 letters exceed MAX_PATH by themselves, however short m_root is.
    std::string tooLong = Narrow(m_root) + std::string(300, 'x') + "\\";
    m_remover.DeleteDirectoryTree(tooLong.c_str());
    // The casts choose between the narrow and the wide overload; a bare nullptr would be
    // ambiguous. Both must return on null without recording a failed file.
    m_remover.DeleteDirectoryTree(static_cast<const char*>(nullptr));
    m_remover.DeleteDirectoryTree(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(m_remover.FailedFiles().empty());
}
