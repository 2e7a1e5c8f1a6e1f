// Who may change a folder, judged from real descriptors: built from their text, set on real
// folders with SetSecurityInfo, and read back from the folder made for files in use.
#include "uninstall/AsideFolder.h"
#include "uninstall/FolderSecurity.h"
#include "base/RealPath.h"
#include "tests/uninstall/RemovalFixture.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

using namespace uninstall_test;

namespace {

// A user who is no administrator, and TrustedInstaller.
#define USER_SID L"S-1-5-21-1111-2222-3333-1001"
#define INSTALLER_SID L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"

// Sets the DACL (not inherited) of an existing folder from its text, through the folder's handle.
bool SetFolderDacl(const std::wstring& folder, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    HANDLE handle =
        CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool set =
        handle != INVALID_HANDLE_VALUE &&
        SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    LocalFree(descriptor);
    return set;
}

class FolderSecurityTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = FreshFolder(CurrentTestName()); }
    void TearDown() override
    {
        RemoveTree(m_root);
        RemoveAsideFolders();
    }

    std::wstring m_root;
    FolderSecurity m_security;
};

}  // namespace

TEST_F(FolderSecurityTest, DescriptorsAreJudgedByWhatTheyLetOthersChange)
{
    struct Case {
        const wchar_t* sddl;
        bool changeable;        // below a volume root
        bool changeableAtRoot;  // as a volume root
    } cases[] = {
        // As Windows sets up Program Files and the Windows folder.
        {L"O:" INSTALLER_SID L"D:P(A;OICI;FA;;;" INSTALLER_SID L")(A;OICI;FA;;;SY)(A;OICI;0x1301bf;;;BA)(A;OICI;0x1200a9;;;BU)"
         L"(A;OICIIO;GA;;;CO)",
         false, false},
        {L"O:SYD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", false, false},
        // As Windows sets up the root of the system drive: signed-in users may create folders.
        {L"O:SYD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;;0x4;;;AU)(A;OICIIO;0x1301bf;;;AU)", true,
         false},
        // A profile: its user owns it or may do anything in it.
        {L"O:" USER_SID L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", true, true},
        {L"O:SYD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" USER_SID L")", true, true},
        // No DACL: anyone may do anything.
        {L"O:BA", true, true},
        // One right each, given to users.
        {L"O:BAD:(A;;FA;;;BA)(A;;0x2;;;BU)", true, false},         // add a file
        {L"O:BAD:(A;;FA;;;BA)(A;;0x4;;;BU)", true, false},         // add a folder
        {L"O:BAD:(A;;FA;;;BA)(A;;0x40;;;BU)", true, true},         // delete entries
        {L"O:BAD:(A;;FA;;;BA)(A;;0x10000;;;WD)", true, false},     // delete or rename it
        {L"O:BAD:(A;;FA;;;BA)(A;;0x40000;;;BU)", true, true},      // change its DACL
        {L"O:BAD:(A;;FA;;;BA)(A;;0x80000;;;BU)", true, true},      // take it over
        {L"O:BAD:(A;;FA;;;BA)(A;;0x40000000;;;BU)", true, false},  // generic write
        {L"O:BAD:(A;;FA;;;BA)(A;;0x10000000;;;BU)", true, true},   // generic all
        // What changes nothing: reading, entries that only pass down, entries that deny.
        {L"O:BAD:(A;;FA;;;BA)(A;;0x1200a9;;;WD)(A;;0x1200a9;;;" USER_SID L")", false, false},
        {L"O:BAD:(A;;FA;;;BA)(A;OICIIO;FA;;;BU)(A;OICIIO;FA;;;CO)", false, false},
        {L"O:BAD:(A;;FA;;;BA)(D;;FA;;;BU)(D;;FA;;;WD)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.sddl));
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(
            ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl, SDDL_REVISION_1, &descriptor, nullptr));
        EXPECT_EQ(m_security.UsersCanChange(descriptor, false), c.changeable);
        EXPECT_EQ(m_security.UsersCanChange(descriptor, true), c.changeableAtRoot);
        LocalFree(descriptor);
    }
    EXPECT_TRUE(m_security.UsersCanChange(nullptr, false));

    // A NULL DACL, which the text form cannot give here, lets anyone do anything as well.
    SECURITY_DESCRIPTOR open = {};
    ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof administrators;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&open, administrators, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    EXPECT_TRUE(m_security.UsersCanChange(&open, false));
    EXPECT_TRUE(m_security.UsersCanChange(&open, true));
}

TEST_F(FolderSecurityTest, FoldersAreJudgedByTheSecurityTheSystemReports)
{
    // Under Wine the descriptor of a folder is made from its Unix owner and mode: SetSecurityInfo
    // keeps what the mode can hold (what Everyone may do), and a folder of another Unix account
    // has an owner who is no administrator.
    enum class Setup {
        AsMade,
        EveryoneMayWrite,
        EveryoneMayRead,
        OtherOwner,
        BelowOneEveryoneMayWrite,
        ThroughALink
    };
    struct Case {
        const char* what;
        Setup setup;
        bool redirectable;
    } cases[] = {
        {"as made", Setup::AsMade, false},
        {"Everyone may write", Setup::EveryoneMayWrite, true},
        {"Everyone may only read", Setup::EveryoneMayRead, false},
        {"owned by another account", Setup::OtherOwner, true},
        {"below a folder Everyone may write", Setup::BelowOneEveryoneMayWrite, true},
        {"reached through a link", Setup::ThroughALink, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring top = m_root + std::to_wstring(static_cast<int>(c.setup)) + L"\\";
        const std::wstring folder = top + L"install\\";
        MakeFolders(folder);
        WriteTextFile(folder + L"a.dll", "a");
        std::wstring judged = folder;
        switch (c.setup) {
        case Setup::AsMade: break;
        case Setup::EveryoneMayWrite:
            ASSERT_TRUE(SetFolderDacl(folder, L"D:P(A;OICI;FA;;;WD)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"));
            break;
        case Setup::EveryoneMayRead:
            ASSERT_TRUE(SetFolderDacl(folder, L"D:P(A;OICI;0x1200a9;;;WD)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"));
            break;
        case Setup::OtherOwner: ASSERT_EQ(RunUnix("chown 4321 '" + UnixPath(folder) + "'"), 0u); break;
        case Setup::BelowOneEveryoneMayWrite:
            ASSERT_TRUE(SetFolderDacl(top, L"D:P(A;OICI;FA;;;WD)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"));
            break;
        case Setup::ThroughALink:
            ASSERT_EQ(RunUnix("ln -s '" + UnixPath(folder) + "' '" + UnixPath(top) + "link'"), 0u);
            judged = top + L"link\\";
            break;
        }

        const std::wstring file = VerbatimPath(judged + L"a.dll");
        const std::wstring self = VerbatimPath(judged);
        EXPECT_EQ(m_security.WhyRedirectable(file) != nullptr, c.redirectable);
        EXPECT_EQ(m_security.WhyRedirectable(self) != nullptr, c.redirectable);
        // A folder that is gone is judged by the folders above it.
        EXPECT_EQ(m_security.WhyRedirectable(self + L"gone\\") != nullptr, c.redirectable);
    }
    // Below a folder that is gone there is nothing to judge.
    EXPECT_NE(m_security.WhyRedirectable(VerbatimPath(m_root + L"gone\\deeper\\")), nullptr);
    EXPECT_NE(m_security.WhyRedirectable(L"relative\\a.dll"), nullptr);
    EXPECT_EQ(m_security.WhyRedirectable(L"\\\\?\\C:\\"), nullptr);
}

TEST(FolderSecurity, VolumeRoots)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* root;
    } cases[] = {
        {L"\\\\?\\C:\\a\\b.dll", L"\\\\?\\C:\\"},
        {L"\\\\?\\d:\\", L"\\\\?\\d:\\"},
        {L"\\\\?\\C:", L"\\\\?\\C:\\"},
        {L"\\\\?\\UNC\\srv\\share\\a\\b", L"\\\\?\\UNC\\srv\\share\\"},
        {L"\\\\?\\UNC\\srv\\share", L"\\\\?\\UNC\\srv\\share\\"},
        {L"\\\\?\\UNC\\srv", L""},
        {L"\\\\?\\UNC\\\\share\\a", L""},
        {L"\\\\?\\C:a", L""},
        {L"\\\\?\\Volume{0}\\a", L""},
        {L"C:\\a", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderSecurity::VolumeRootOf(c.path), c.root) << Narrow(c.path);
}

TEST_F(FolderSecurityTest, AsideFolderIsMadeForAdministratorsAloneAndTakesNoNameTwice)
{
    AsideFolder aside;
    ASSERT_TRUE(aside.Create(L"\\\\?\\C:\\", m_security));
    const std::wstring path = aside.Path();
    const std::wstring prefix = std::wstring(L"\\\\?\\C:\\") + AsideFolder::NamePrefix();
    ASSERT_EQ(path.compare(0, prefix.size(), prefix), 0) << Narrow(path);
    EXPECT_EQ(path.size(), prefix.size() + 16u);

    // 1. Its security as the system reports it: owned and changeable by administrators alone,
    //    with nothing inherited from the root; Unix keeps it from every other account.
    HANDLE folder = CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    ASSERT_EQ(GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(folder);
    EXPECT_TRUE(m_security.IsAdministrator(owner));
    ASSERT_NE(dacl, nullptr);
    EXPECT_GT(dacl->AceCount, 0);
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Header.AceFlags & INHERITED_ACE, 0);
        EXPECT_TRUE(m_security.IsAdministrator(&ace->SidStart)) << "entry " << i;
    }
    EXPECT_FALSE(m_security.UsersCanChange(descriptor, false));
    LocalFree(descriptor);
    // No other Unix account may write it, and those outside its group may not even look.
    EXPECT_EQ(RunUnix("[ $(( 0$(stat -c %a '" + UnixPath(PlainPath(path)) + "') & 027 )) -eq 0 ]"), 0u);
    EXPECT_EQ(m_security.WhyRedirectable(path + L"\\x.del"), nullptr);

    // 2. A file moves in through its handle; a second file under the same name does not.
    const std::wstring first = m_root + L"one\\a.dll";
    const std::wstring second = m_root + L"two\\a.dll";
    WriteTextFile(first, "first");
    WriteTextFile(second, "second");
    for (const std::wstring& file : {first, second}) {
        HANDLE handle =
            CreateFileW(file.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(aside.MoveIn(handle, L"a.dll.del"),
                  file == first ? AsideFolder::Move::Moved : AsideFolder::Move::NameTaken);
        CloseHandle(handle);
    }
    EXPECT_EQ(ReadTextFile(path + L"\\a.dll.del"), "first");
    EXPECT_EQ(ReadTextFile(second), "second");
    EXPECT_EQ(aside.MovedCount(), 1);
    aside.Release();
    EXPECT_TRUE(Exists(path));
    RemoveTree(PlainPath(path));

    // 3. One that nothing was moved into goes when it is let go.
    AsideFolder unused;
    ASSERT_TRUE(unused.Create(L"\\\\?\\C:\\", m_security));
    EXPECT_NE(unused.Path(), path);
    ASSERT_TRUE(Exists(unused.Path()));
    unused.Release();
    EXPECT_FALSE(Exists(unused.Path()));
}

TEST_F(FolderSecurityTest, NoAsideFolderOnAVolumeWhoseRootEveryoneMayChange)
{
    DriveEveryoneMayChange drive;
    ASSERT_TRUE(drive.Ready());
    const std::wstring root = VerbatimPath(DriveEveryoneMayChange::Root());
    const std::string before = drive.Listing();
    ASSERT_EQ(before, ".\n");
    EXPECT_STREQ(m_security.WhyRedirectable(root + L"a.dll"), "users can change a folder on its path");
    AsideFolder aside;
    EXPECT_FALSE(aside.Create(root, m_security));
    EXPECT_TRUE(aside.Path().empty());
    EXPECT_EQ(drive.Listing(), before);
}
