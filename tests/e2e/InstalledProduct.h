// What the end-to-end tests know of an installed Mendara: its registry keys, the configuration
// answers they serve, and the two outcomes of a run (everything kept, or the product gone).
#pragma once

#include "tests/support/Harness.h"
#include "base/ProductFacts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace e2e {

// The product's keys as "reg" names them, with their roots.
inline const std::string kMainKey = std::string("HKCU\\") + product::kMainKey;
inline const std::string kInstallKey = std::string("HKCU\\") + product::kInstallKey;
inline const std::string kUninstallEntry = std::string("HKLM\\") + product::kUninstallEntry;
using product::kCouponValue;
using product::kDesktopShortcut;
using product::kInstallPathValue;
using product::kPayValue;
using product::kProgram;
using product::kStartMenuFolder;
using product::kVersionValue;
using product::kWindowTitle;
inline constexpr char kOfferOn[] = "[config]\r\nshowcoupon=1\r\nuninstprice=19.9\r\n[configEnd]\r\n";
inline constexpr char kOfferOff[] = "[config]\r\nshowcoupon=0\r\nuninstprice=19.9\r\n[configEnd]\r\n";

// A run that gave up, or kept the product: the installation as InstallMendara left it.
inline void ExpectNothingRemoved()
{
    EXPECT_TRUE(RegKeyPresent(kUninstallEntry));
    EXPECT_EQ(RegQuery(kInstallKey, kVersionValue), std::optional<std::string>("2.3.1"));
    EXPECT_TRUE(FileExists(InstallFolder() + "/plugins/cleaner/module1.dll"));
    EXPECT_TRUE(FileExists(UserFolder() + "/Desktop/" + kDesktopShortcut));
}

// 40,000 files more than the installation's own, in 400 folders under "bulk": a removal long
// enough under Wine for something to happen while it runs.
inline void AddBulkFiles()
{
    for (int folder = 0; folder < 400; ++folder) {
        std::string path = InstallFolder() + "/bulk/f" + std::to_string(folder);
        Run({"mkdir", "-p", path});
        for (int file = 0; file < 100; ++file) std::ofstream(path + "/file" + std::to_string(file) + ".dat") << "x";
    }
}

// A run that uninstalled: the entry, the folder and the shortcut are gone.
inline void ExpectRemoved()
{
    EXPECT_FALSE(RegKeyPresent(kUninstallEntry));
    EXPECT_FALSE(FileExists(InstallFolder()));
    EXPECT_FALSE(FileExists(UserFolder() + "/Desktop/" + kDesktopShortcut));
}

}  // namespace e2e
