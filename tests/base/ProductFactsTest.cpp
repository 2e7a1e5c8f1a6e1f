// The product's names and numbers as shipped, spelt out here on purpose: the installation that
// this program removes writes exactly these, so a change to any of them must be deliberate.
#include "base/ProductFacts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(ProductFacts, NamesAreTheShippedOnes)
{
    struct Case {
        const char* what;
        const char* fact;
        const char* shipped;
    } cases[] = {
        {"settings key", product::kMainKey, "Software\\LumFixora\\Main"},
        {"paid value", product::kPayValue, "pay"},
        {"offer taken value", product::kCouponValue, "uninstCoupon"},
        {"installation key", product::kInstallKey, "Software\\LumFixora\\Install"},
        {"installation folder value", product::kInstallPathValue, "Path"},
        {"version value", product::kVersionValue, "Version"},
        {"uninstall entry", product::kUninstallEntry,
         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\LumFixora"},
        {"program", product::kProgram, "Fixora.exe"},
        {"desktop shortcut", product::kDesktopShortcut, "Mendara.lnk"},
        {"Start-menu folder", product::kStartMenuFolder, "Mendara"},
        {"window title", product::kWindowTitle, "Mendara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.fact, c.shipped);
    }
}

TEST(ProductFacts, WideNamesSpellTheSameLetters)
{
    struct Case {
        const char* narrow;
        const wchar_t* wide;
    } cases[] = {
        {product::kInstallKey, product::kInstallKeyWide.text},
        {product::kInstallPathValue, product::kInstallPathValueWide.text},
        {product::kProgram, product::kProgramWide.text},
        {product::kDesktopShortcut, product::kDesktopShortcutWide.text},
        {product::kStartMenuFolder, product::kStartMenuFolderWide.text},
        {product::kWindowTitle, product::kWindowTitleWide.text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrow);
        const std::string narrow = c.narrow;
        EXPECT_EQ(std::wstring(c.wide), std::wstring(narrow.begin(), narrow.end()));
    }
}

TEST(ProductFacts, NumbersAreTheShippedOnes)
{
    EXPECT_EQ(product::kRegistryReadSize, 100u);
    EXPECT_EQ(product::kFrameStyle, 0x10CE0000u);
    EXPECT_EQ(product::kFrameStyle,
              static_cast<unsigned long>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX));
    EXPECT_EQ(product::kFrameExStyle, static_cast<unsigned long>(WS_EX_WINDOWEDGE));
}
