// The run's prefix is of the kind the harness says, and the installed product lies where the
// product's 32-bit installer puts it on that kind of Windows: what the other tests build on.
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {
namespace {

TEST(PrefixTest, TheProductIsInstalledWhereA32BitInstallerPutsIt)
{
    InstallMendara();
    // Only 64-bit Windows has the 32-bit system folder and a second program files folder.
    EXPECT_EQ(FileExists(DriveC() + "/windows/syswow64"), Wow64Prefix());
    EXPECT_EQ(FileExists(DriveC() + "/Program Files (x86)"), Wow64Prefix());
    // The system's own answer to a 32-bit process.
    std::string programFiles = e2e::Run({"wine", "cmd", "/c", "echo %ProgramFiles%"}).output;
    programFiles.erase(programFiles.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(programFiles, ProgramFilesWindows());
    EXPECT_TRUE(FileExists(InstallFolder() + "/" + kProgram));
    EXPECT_EQ(RegQuery(kInstallKey, kInstallPathValue), std::optional<std::string>(InstallFolderWindows()));

    // The HKLM values are in the 32-bit view; under WoW64 that is Wow6432Node, and the 64-bit
    // view has no entry of that name.
    const std::string hklmSoftware = "HKLM\\Software\\";
    const std::string redirected =
        hklmSoftware + "Wow6432Node\\" + std::string(kUninstallEntry).substr(hklmSoftware.size());
    EXPECT_TRUE(RegKeyPresent(kUninstallEntry));
    EXPECT_EQ(RegKeyPresentIn64BitView(kUninstallEntry), !Wow64Prefix());
    EXPECT_EQ(RegKeyPresentIn64BitView(redirected), Wow64Prefix());
}

}  // namespace
}  // namespace e2e
