// Verbatim paths and the judging of entries by their handles, on real folders, files and links.
#include "RealPath.h"
#include "RemovalFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace uninstall_test;

// VerbatimPath adds the prefix that makes Windows take a path as it is written, and PlainPath
// takes it off again. Shares get the UNC form of the prefix in place of their two leading
// backslashes.
TEST(RealPath, VerbatimAndPlainForms)
{
    // U+FF3C looks like a backslash but is an ordinary character of a name, so the ".." between
    // two of them must stay untouched. The literal is split before "b" because b is a hex digit
    // and would otherwise be read as part of the \x escape.
    struct Case {
        const wchar_t* plain;
        const wchar_t* verbatim;
    } cases[] = {
        {L"C:\\a\\b", L"\\\\?\\C:\\a\\b"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\srv\\share\\a", L"\\\\?\\UNC\\srv\\share\\a"},
        {L"C:\\a\xFF3C..\xFF3C" L"b", L"\\\\?\\C:\\a\xFF3C..\xFF3C" L"b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerbatimPath(c.plain), c.verbatim) << Narrow(c.plain);
        // A path that already has the prefix must come back unchanged, so converting twice does no
        // harm.
        EXPECT_EQ(VerbatimPath(c.verbatim), c.verbatim) << Narrow(c.plain);
        EXPECT_EQ(PlainPath(c.verbatim), c.plain) << Narrow(c.plain);
    }
    EXPECT_EQ(FullVerbatimPath(L""), L"");
}

// The folder itself counts as below, and letter case is ignored.
TEST(RealPath, PathsAtOrBelowAFolder)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        bool below;
    } cases[] = {
        {L"C:\\App", L"C:\\App", true},
        {L"c:\\app\\x.exe", L"C:\\App", true},
        {L"C:\\App2\\x.exe", L"C:\\App", false},
        {L"C:\\Ap", L"C:\\App", false},
        {L"C:\\App\\x", L"C:\\", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAtOrBelow(c.path, c.folder), c.below) << Narrow(c.path);
}

TEST_F(RemoveInstallDirectoryTest, EntriesAreJudgedByTheirHandles)
{
    // The folders real and real\inner come into being with this file, and the table judges them
    // too.
    WriteTextFile(m_root + L"real\\inner\\file.txt", "x");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"real") + "' '" + UnixPath(m_root) + "/link'"), 0u);
    // The closing backslash is cut off because each row adds its own before the name.
    const std::wstring root = VerbatimPath(m_root.substr(0, m_root.size() - 1));
    // Unknown is for what could not be opened, Link for a handle that is not where its path says.
    // real\inner and link\inner reach the same folder, but only the first is judged a Folder.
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
        const std::wstring path = root + L"\\" + c.name;
        bool canDelete = false;
        // OpenToJudge also reports through `canDelete`, which this test does not look at; only the
        // kind matters here.
        win32::UniqueFileHandle handle = OpenToJudge(path, canDelete);
        EXPECT_EQ(JudgeEntry(handle.Get(), path), c.kind) << Narrow(c.name);
    }
}

// Checks that an opened entry is accepted only if it is the very object the parent's listing
// named, by volume and file identity. The identity is read from a real listing, then held against
// the right folder, a wrong one, a wrong volume and no handle.
TEST_F(RemoveInstallDirectoryTest, ListedEntriesAreJudgedByTheirIdentity)
{
    MakeFolders(m_root + L"real\\inner");
    MakeFolders(m_root + L"other");
    const std::wstring root = VerbatimPath(m_root.substr(0, m_root.size() - 1));
    bool canDelete = false;
    win32::UniqueFileHandle real = OpenToJudge(root + L"\\real", canDelete);
    win32::UniqueFileHandle other = OpenToJudge(root + L"\\other", canDelete);
    // Volume and identity are needed together, since a file identity is unique only within its
    // volume.
    const ULONGLONG volume = VolumeOf(real.Get());
    ASSERT_NE(volume, 0u);
    // The identity the listing of the parent gives for "real".
    win32::UniqueFileHandle parent = OpenToJudge(root, canDelete);
    LONGLONG listed = 0;
    // The entries hold 64-bit fields, so the buffer has to start on an 8-byte boundary.
    alignas(8) BYTE buffer[4096];
    // One call fills the buffer once, which is ample for the few short names in this folder.
    ASSERT_TRUE(GetFileInformationByHandleEx(parent.Get(), FileIdBothDirectoryRestartInfo, buffer, sizeof buffer));
    // Entries vary in length, so each gives the distance in bytes to the next one, and zero marks
    // the last.
    for (const BYTE* at = buffer;;) {
        const FILE_ID_BOTH_DIR_INFO* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
        // The name has no closing null and its length is in bytes: "real" is 8 bytes, divided by 2
        // gives 4 characters.
        if (std::wstring(entry->FileName, entry->FileNameLength / sizeof(wchar_t)) == L"real") listed = entry->FileId.QuadPart;
        if (entry->NextEntryOffset == 0) break;
        at += entry->NextEntryOffset;
    }
    // Zero means "real" was not found in the listing, and the judgments below would then prove
    // nothing.
    ASSERT_NE(listed, 0);
    EXPECT_EQ(JudgeListedEntry(real.Get(), volume, listed), EntryKind::Folder);
    // Another object under the listed name (a folder swapped for a link resolves to its target).
    EXPECT_EQ(JudgeListedEntry(other.Get(), volume, listed), EntryKind::Link);
    // The right identity on another volume is another object, so it must not pass as the folder.
    EXPECT_EQ(JudgeListedEntry(real.Get(), volume + 1, listed), EntryKind::Link);
    // Without a handle nothing is known about the entry, which is a different answer from having
    // found the wrong object.
    EXPECT_EQ(JudgeListedEntry(INVALID_HANDLE_VALUE, volume, listed), EntryKind::Unknown);
}

// Links on the way to the last name are followed, the last name itself is not: link\inner becomes
// real\inner, but link stays link.
TEST_F(RemoveInstallDirectoryTest, RealLocationResolvesLinksInTheParentPathOnly)
{
    MakeFolders(m_root + L"real\\inner");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"real") + "' '" + UnixPath(m_root) + "/link'"), 0u);
    const std::wstring root = VerbatimPath(m_root.substr(0, m_root.size() - 1));
    // Only the parent has to exist: link\missing still resolves to real\missing, whereas
    // missing\inner has no parent to resolve and gives an empty path.
    struct Case {
        const wchar_t* given;
        std::wstring real;
    } cases[] = {
        {L"link\\inner", root + L"\\real\\inner"},
        {L"link\\inner\\", root + L"\\real\\inner"},
        {L"real\\inner", root + L"\\real\\inner"},
        {L"link", root + L"\\link"},
        {L"link\\missing", root + L"\\real\\missing"},
        {L"missing\\inner", L""},
    };
    for (const Case& c : cases) EXPECT_TRUE(SamePath(RealLocationOf(root + L"\\" + c.given), c.real)) << Narrow(c.given);
}
