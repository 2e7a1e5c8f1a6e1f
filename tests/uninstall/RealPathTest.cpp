// Verbatim paths and the judging of entries by their handles, on real folders, files and links.
#include "base/RealPath.h"
#include "tests/uninstall/RemovalFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

using namespace uninstall_test;

// Checks path conversion and comparison on literal strings first, then the judging of entries
// through handles on folders, files and links made under the fixture's m_root. Each test walks a
// table of cases or a short series of steps, and names the case at hand in its failure message.
// The handle tests open the root without its closing backslash and reach what lies below it by
// path or relative to the parent's handle. Links are made with ln from the Unix side, so those
// tests need Wine, and a failed ln ends the test before its cases run.
TEST(RealPath, VerbatimAndPlainForms)
{
    // U+FF3C is a fullwidth backslash, an ordinary character of a name. A name holding "..",
    // framed by two of them, must pass unchanged and not be taken for a step up. The literals are
    // split before "b" because b is a hex digit and would join the escape.
    struct Case {
        const wchar_t* plain;
        const wchar_t* verbatim;
    } cases[] = {
        {L"C:\\a\\b", L"\\\\?\\C:\\a\\b"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\srv\\share\\a", L"\\\\?\\UNC\\srv\\share\\a"},
        {L"C:\\a\xFF3C..\xFF3C"
         L"b",
         L"\\\\?\\C:\\a\xFF3C..\xFF3C"
         L"b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerbatimPath(c.plain), c.verbatim) << Narrow(c.plain);
        // A path already verbatim stays as it is, so converting twice gives the same as converting
        // once: \\?\C:\a\b gains no second prefix.
        EXPECT_EQ(VerbatimPath(c.verbatim), c.verbatim) << Narrow(c.plain);
        EXPECT_EQ(PlainPath(c.verbatim), c.plain) << Narrow(c.plain);
    }
    // Nothing stays nothing; a bare prefix or the current folder would turn a missing path into a
    // real place.
    EXPECT_EQ(FullVerbatimPath(L""), L"");
}

TEST(RealPath, PathsAtOrBelowAFolder)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        bool below;
    } cases[] = {
        {L"C:\\App", L"C:\\App", true}, {L"c:\\app\\x.exe", L"C:\\App", true}, {L"C:\\App2\\x.exe", L"C:\\App", false},
        {L"C:\\Ap", L"C:\\App", false}, {L"C:\\App\\x", L"C:\\", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAtOrBelow(c.path, c.folder), c.below) << Narrow(c.path);
}

TEST(RealPath, ObjectPathsAreComparedNameByName)
{
    struct Case {
        const wchar_t* at;        // as the system reports it
        const wchar_t* expected;  // the folder's path and the listed name
        bool same;
    } cases[] = {
        {L"\\??\\C:\\a\\b", L"\\??\\C:\\a\\b", true},
        {L"\\??\\C:\\A\\B", L"\\??\\c:\\a\\b", true},
        // Wine leaves out trailing dots, and trailing spaces of the last name.
        {L"\\??\\C:\\a\\dot", L"\\??\\C:\\a\\dot.", true},
        {L"\\??\\C:\\dir\\b", L"\\??\\C:\\dir.\\b", true},
        {L"\\??\\C:\\a\\space", L"\\??\\C:\\a\\space ", true},
        {L"\\??\\C:\\space \\b", L"\\??\\C:\\space \\b", true},
        // Anywhere else is elsewhere: another folder, one level up or down, another name.
        {L"\\??\\C:\\outside\\b", L"\\??\\C:\\a\\b", false},
        {L"\\??\\C:\\b", L"\\??\\C:\\a\\b", false},
        {L"\\??\\C:\\a\\x\\b", L"\\??\\C:\\a\\b", false},
        {L"\\??\\C:\\a\\bb", L"\\??\\C:\\a\\b", false},
        {L"\\??\\C:\\a\\b.x", L"\\??\\C:\\a\\b", false},
        {L"\\??\\D:\\a\\b", L"\\??\\C:\\a\\b", false},
        {L"", L"\\??\\C:\\a\\b", false},
    };
    // The reported path comes first and the expected one second, since the dropped dots and spaces
    // are missing on the reported side. An empty reported path matches nothing.
    for (const Case& c : cases)
        EXPECT_EQ(SameObjectPath(c.at, c.expected), c.same) << Narrow(c.at) << " / " << Narrow(c.expected);
}

TEST_F(RemoveInstallDirectoryTest, EntriesAreJudgedByTheirHandles)
{
    WriteTextFile(m_root + L"real\\inner\\file.txt", "x");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"real") + "' '" + UnixPath(m_root) + "/link'"), 0u);
    // m_root ends in a backslash. Without it the text names the folder itself, and names are
    // joined to it with exactly one separator.
    const std::wstring root = VerbatimPath(m_root.substr(0, m_root.size() - 1));
    struct Case {
        const wchar_t* name;
        EntryKind kind;
    } cases[] = {
        {L"real", EntryKind::Folder},
        {L"real\\inner", EntryKind::Folder},
        {L"real\\inner\\file.txt", EntryKind::File},
        {L"link", EntryKind::Link},
        // Through a link in the parent path the handle is somewhere else than the text says.
        {L"link\\inner", EntryKind::Link},
        {L"missing", EntryKind::Unknown},
    };
    for (const Case& c : cases) {
        // The kind must come from where the handle really is: link\inner opens the genuine folder
        // real\inner, and is still a Link because the two places differ. A missing entry gives
        // Unknown.
        EXPECT_EQ(HeldEntry::Open(root + L"\\" + c.name).Kind(), c.kind) << Narrow(c.name);
    }
}

TEST_F(RemoveInstallDirectoryTest, ListedEntriesAreJudgedByTheirIdentity)
{
    MakeFolders(m_root + L"real\\inner");
    MakeFolders(m_root + L"other");
    const std::wstring root = VerbatimPath(m_root.substr(0, m_root.size() - 1));
    const HeldEntry parent = HeldEntry::Open(root);
    // The expected places below are built on the path the system reports for the parent. Were it
    // empty, the mismatches would be found for the wrong reason, so the test stops there.
    const std::wstring parentObject = parent.ObjectPath();
    ASSERT_FALSE(parentObject.empty());
    // The identity the listing of the parent gives for "real".
    LONGLONG listed = 0;
    std::vector<LONGLONG> buffer;
    ASSERT_EQ(parent.List(buffer,
                          [&listed](const HeldEntry::Listed& entry) {
                              // The name is taken by its length, so the comparison needs no
                              // terminator behind it.
                              if (std::wstring(entry.name, entry.length) == L"real") listed = entry.id;
                          }),
              static_cast<DWORD>(ERROR_SUCCESS));
    // Zero here means the listing never showed "real", and the cases would then compare against no
    // identity at all.
    ASSERT_NE(listed, 0);
    struct Case {
        const wchar_t* opened;  // relative to the parent
        const wchar_t* listedAt;
        EntryKind kind;
    } cases[] = {
        {L"real", L"real", EntryKind::Folder},
        // Another object under the listed name (a folder swapped in after the listing).
        {L"other", L"real", EntryKind::Link},
        {L"real\\inner", L"real", EntryKind::Link},
        // The object listed, but somewhere else than the listing put it.
        {L"real", L"other", EntryKind::Link},
        {L"missing", L"real", EntryKind::Unknown},
    };
    // Fresh handles every round: nothing the system reports differently from one query to the
    // next (the volume's serial number, under Wine) may change the judgment.
    for (int round = 0; round < 10; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Narrow(c.opened) + " judged at " + Narrow(c.listedAt));
            // Opened relative to the parent's handle, so the parent's path is not walked again
            // between the listing and the opening.
            const HeldEntry entry = parent.OpenChildFolder(c.opened, wcslen(c.opened));
            // Folder needs both the identity and the place to agree. "other" judged at "real" has
            // another identity; "real" judged at "other" has the right identity in the wrong
            // place; both give Link.
            EXPECT_EQ(entry.JudgeAsListed(parentObject + L"\\" + c.listedAt, listed), c.kind);
        }
        // The way an entry was opened must not matter: by its full path it gets the same judgment
        // as through the parent.
        const HeldEntry byPath = HeldEntry::Open(root + L"\\real");
        EXPECT_EQ(byPath.JudgeAsListed(parentObject + L"\\real", listed), EntryKind::Folder);
    }
}

TEST_F(RemoveInstallDirectoryTest, RealLocationResolvesLinksInTheParentPathOnly)
{
    MakeFolders(m_root + L"real\\inner");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"real") + "' '" + UnixPath(m_root) + "/link'"), 0u);
    const std::wstring root = VerbatimPath(m_root.substr(0, m_root.size() - 1));
    struct Case {
        const wchar_t* given;
        std::wstring real;
    } cases[] = {
        {L"link\\inner", root + L"\\real\\inner"},     {L"link\\inner\\", root + L"\\real\\inner"},
        {L"real\\inner", root + L"\\real\\inner"},     {L"link", root + L"\\link"},
        {L"link\\missing", root + L"\\real\\missing"}, {L"missing\\inner", L""},
    };
    // Only the parent is resolved, so "link" itself stays "link" while link\inner becomes
    // real\inner. The last name need not exist, as link\missing shows, but a parent that is
    // missing leaves nothing to resolve and gives an empty path.
    for (const Case& c : cases)
        EXPECT_TRUE(SamePath(RealLocationOf(root + L"\\" + c.given), c.real)) << Narrow(c.given);
}

TEST_F(RemoveInstallDirectoryTest, PlainFilesAreOpenedInTheirFolderOnly)
{
    WriteTextFile(m_root + L"plain.txt", "x");
    WriteTextFile(m_root + L"other.txt", "y");
    MakeFolders(m_root + L"folder");
    const std::string root = UnixPath(m_root);
    ASSERT_EQ(RunUnix("ln '" + root + "/other.txt' '" + root + "/hard.txt' && ln -s '" + root + "/other.txt' '" + root +
                      "/link.txt'"),
              0u);
    const HeldEntry folder = HeldEntry::Open(VerbatimPath(m_root.substr(0, m_root.size() - 1)));
    ASSERT_EQ(folder.Kind(), EntryKind::Folder);
    const ULONG shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    struct Case {
        const wchar_t* name;
        bool create;
        // Kept apart from the kind, because a refused entry can still tell what it was found to
        // be: the hard link is not held, yet its kind is Link and its error ERROR_SUCCESS.
        bool held;
        EntryKind kind;
        DWORD error;
    } cases[] = {
        {L"plain.txt", false, true, EntryKind::File, ERROR_SUCCESS},
        {L"missing.txt", false, false, EntryKind::Unknown, ERROR_FILE_NOT_FOUND},
        {L"new.txt", true, true, EntryKind::File, ERROR_SUCCESS},
        // Never replaced: what is there stays.
        {L"plain.txt", true, false, EntryKind::Unknown, ERROR_ALREADY_EXISTS},
        // A second name of another file, a link and a folder are no plain files of this folder.
        {L"hard.txt", false, false, EntryKind::Link, ERROR_SUCCESS},
        {L"link.txt", false, false, EntryKind::Link, ERROR_SUCCESS},
        {L"folder", false, false, EntryKind::Folder, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const HeldEntry file = folder.OpenPlainFile(c.name, FILE_APPEND_DATA, shareAll, c.create);
        EXPECT_EQ(file.IsHeld(), c.held);
        EXPECT_EQ(file.Kind(), c.kind);
        EXPECT_EQ(file.Error(), c.error);
    }
    // hard.txt and link.txt both lead to this file, so its text shows that the refused openings
    // left it alone.
    EXPECT_EQ(ReadTextFile(m_root + L"other.txt"), "y");
}

TEST_F(RemoveInstallDirectoryTest, RenamesThroughHandlesNeverReplace)
{
    WriteTextFile(m_root + L"a.txt", "a");
    WriteTextFile(m_root + L"b.txt", "b");
    const HeldEntry folder = HeldEntry::Open(VerbatimPath(m_root.substr(0, m_root.size() - 1)));
    const ULONG shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Renaming through a handle needs DELETE access on it.
    HeldEntry file = folder.OpenPlainFile(L"a.txt", DELETE, shareAll, false);
    ASSERT_TRUE(file.IsHeld());
    // The refusal must leave the handle usable, as the same one carries out the next rename.
    EXPECT_EQ(RenameThroughHandles(file.Handle(), folder.Handle(), L"b.txt"), Renamed::NameTaken);
    EXPECT_EQ(ReadTextFile(m_root + L"b.txt"), "b");
    EXPECT_EQ(RenameThroughHandles(file.Handle(), folder.Handle(), L"c.txt"), Renamed::Done);
    // Released before c.txt is read, because an open handle with DELETE access makes every opening
    // fail that does not share deletion.
    file.Release();
    EXPECT_FALSE(Exists(m_root + L"a.txt"));
    EXPECT_EQ(ReadTextFile(m_root + L"c.txt"), "a");
}
