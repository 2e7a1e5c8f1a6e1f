// What the end-to-end tests know of an installed Mendara: its registry keys, the configuration
// answers they serve, and the two outcomes of a run (everything kept, or the product gone).
#pragma once

#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace e2e {

inline constexpr char kMainKey[] = "HKCU\\Software\\LumFixora\\Main";
inline constexpr char kInstallKey[] = "HKCU\\Software\\LumFixora\\Install";
inline constexpr char kUninstallEntry[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\LumFixora";
inline constexpr char kOfferOn[] = "[config]\r\nshowcoupon=1\r\nuninstprice=19.9\r\n[configEnd]\r\n";
inline constexpr char kOfferOff[] = "[config]\r\nshowcoupon=0\r\nuninstprice=19.9\r\n[configEnd]\r\n";

// A run that gave up, or kept the product: the installation as InstallMendara left it.
inline void ExpectNothingRemoved()
{
    EXPECT_TRUE(RegKeyPresent(kUninstallEntry));
    EXPECT_EQ(RegQuery(kInstallKey, "Version"), std::optional<std::string>("2.3.1"));
    EXPECT_TRUE(FileExists(InstallFolder() + "/plugins/cleaner/module1.dll"));
    EXPECT_TRUE(FileExists(UserFolder() + "/Desktop/Mendara.lnk"));
}

// A run that uninstalled: the entry, the folder and the shortcut are gone.
inline void ExpectRemoved()
{
    EXPECT_FALSE(RegKeyPresent(kUninstallEntry));
    EXPECT_FALSE(FileExists(InstallFolder()));
    EXPECT_FALSE(FileExists(UserFolder() + "/Desktop/Mendara.lnk"));
}

}  // namespace e2e
