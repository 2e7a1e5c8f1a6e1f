// The protected-folder rule on the host: normalising and comparing paths, with a case folding for
// every script, on tables of paths.
#include "tests/uninstall/ProtectedFolderCases.h"
#include "uninstall/ProtectedFolderRule.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>

using namespace uninstall_test;

namespace {

// The C library's folding in a UTF-8 locale: every script, as the system's upper-case table.
bool HostSameText(const wchar_t* a, const wchar_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
    return true;
}

std::string Shown(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// towupper follows the process's LC_CTYPE, so a test that passes HostSameText belongs on this
// fixture. If the locale cannot be set, the assertion in SetUp keeps the test body from running,
// and no row fails merely for want of case folding.
class ProtectedFolderRule : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

}  // namespace

// The expected answers hold only for the folders from CaseFolders, so the two must change
// together. For example, \\anyserver\C$\Windows\System32 is read as C:\Windows\System32, which
// lies in the guarded tree C:\windows and is refused.
TEST_F(ProtectedFolderRule, DecisionTable)
{
    const ProtectedFolders guarded = CaseFolders();
    for (const ProtectedFolderCase& c : ProtectedFolderCases())
        EXPECT_EQ(IsProtectedFolder(c.path, guarded, HostSameText), c.refused) << Shown(c.path);
}

// Folders for our own files (the log): the user's own, not one that lies inside another's.
TEST_F(ProtectedFolderRule, ForeignFoldersForOurFiles)
{
    ProtectedFolders guarded;
    // The list nests on purpose. C:\Users\me\AppData\Local\Temp lies inside three of these
    // folders, yet it is not foreign, because each of them holds the own profile or lies within
    // it. C:\Users\me2\Temp lies inside C:\Users alone and is foreign, which also shows that me2
    // is not taken for something below me.
    guarded.folders = {L"C:\\Program Files",
                       L"C:\\ProgramData",
                       L"C:\\Users",
                       L"C:\\Users\\me",
                       L"C:\\Users\\me\\AppData\\Local",
                       L"C:\\Users\\other",
                       L"C:\\Users\\Public\\Documents"};
    guarded.trees = {L"C:\\Windows"};
    guarded.computerNames = {L"PC1"};
    const std::wstring own = L"C:\\Users\\me";
    struct Case {
        const wchar_t* path;
        bool foreign;
    } cases[] = {
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\", false},
        {L"C:\\users\\ME\\Temp", false},
        {L"D:\\Temp\\", false},
        {L"C:\\Temp", false},
        {L"C:\\Program Files\\OtherVendor\\logs\\", true},
        {L"C:\\ProgramData\\OtherVendor", true},
        {L"C:\\Users\\other\\AppData\\Local\\Temp", true},
        {L"C:\\Users\\Public\\Documents\\x", true},
        {L"C:\\Users\\me2\\Temp", true},
        {L"C:\\Windows\\Temp", true},
        {L"C:\\Users\\me", true},
        {L"C:\\Program Files", true},
        {L"\\\\server\\share\\Temp", true},
        {L"\\\\localhost@8080\\x\\Temp", true},
        {L"\\\\localhost\\C$\\Temp", false},
        {L"Temp", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsForeignFolder(c.path, guarded, own, HostSameText), c.foreign) << Shown(c.path);
    // Without the own profile every guarded folder counts.
    EXPECT_TRUE(IsForeignFolder(L"C:\\Users\\me\\AppData\\Local\\Temp", guarded, std::wstring(), HostSameText));
}

TEST_F(ProtectedFolderRule, NothingPassesWhenTheSystemsListsAreMissing)
{
    ProtectedFolders guarded = CaseFolders();
    // The shared table allows both paths below with this same list, so the flag alone turns the
    // answer to refused.
    guarded.everything = true;
    EXPECT_TRUE(IsProtectedFolder(L"C:\\Program Files\\Mendara", guarded, HostSameText));
    EXPECT_TRUE(IsProtectedFolder(L"D:\\Mendara", guarded, HostSameText));
}

TEST_F(ProtectedFolderRule, NormalisedForms)
{
    const std::vector<std::wstring> computer = {L"PC1"};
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
        {L"C:\\J\u00fcrgen\\\u0410\u043d\u0434\u0440\u0435\u0439",
         L"C:\\J\u00fcrgen\\\u0410\u043d\u0434\u0440\u0435\u0439\\"},
        {L"\\\\?\\C:\\a\\b", L"C:\\a\\b\\"},
        {L"\\\\.\\C:\\a", L"C:\\a\\"},
        {L"\\??\\D:\\a", L"D:\\a\\"},
        {L"\\\\?\\C:", L"C:\\"},
        {L"\\\\?\\UNC\\srv\\sh\\a", L"\\\\srv\\sh\\a\\"},
        {L"\\\\?\\UNC\\localhost\\C$\\a", L"C:\\a\\"},
        {L"\\\\127.0.0.1\\d$\\a", L"d:\\a\\"},
        {L"\\\\srv\\C$", L"C:\\"},
        {L"\\\\pc1\\share\\a", L""},
        {L"\\\\?\\Volume{1}\\a", L""},
        {L"\\\\?\\UNC\\?\\a\\b", L""},
        {L"C:\\a\\b::$DATA", L""},
        {L"C:\\a\\aux", L""},
        {L"C:\\a\\..\\..", L""},
        {L"\\\\srv\\", L""},
        {L"a\\b", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseFolderPath(c.path, computer, HostSameText), c.normalised) << Shown(c.path);
}

// Judges the text alone: a letter, a colon and then a slash of either kind. It is stricter than
// NormaliseFolderPath, which turns \\?\C:\a\b into a drive's folder, while here the \\?\C: form is
// turned down. No case folding is passed, so the locale fixture is not needed.
TEST(LocalDrivePathText, OnlyADrivesPathIsTouched)
{
    struct Case {
        const wchar_t* text;
        bool local;
    } cases[] = {
        {L"C:\\Program Files\\Mendara", true},
        {L"d:/apps/Mendara", true},
        {L"Z:\\", true},
        {L"\\\\host\\share\\Mendara", false},
        {L"\\\\localhost@8080\\DavWWWRoot\\Mendara", false},
        {L"//host/share/Mendara", false},
        {L"\\\\?\\UNC\\host\\share\\Mendara", false},
        {L"\\\\?\\C:\\Mendara", false},
        {L"\\\\.\\C:\\Mendara", false},
        {L"\\??\\C:\\Mendara", false},
        {L"\\\\.\\pipe\\Mendara", false},
        {L"C:Mendara", false},
        {L"Mendara", false},
        {L"\\Mendara", false},
        {L"1:\\Mendara", false},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLocalDrivePathText(c.text), c.local) << Shown(c.text);
}
