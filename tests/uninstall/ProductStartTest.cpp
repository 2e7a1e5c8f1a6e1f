// The product's start after an accepted offer: its program in the judged folder, reached in the
// folder's own UTF-16 text, started there as the shell would show it.
#include "uninstall/ProductStart.h"
#include "tests/uninstall/UninstallTestSupport.h"
#include "base/SystemHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uninstall_test;

namespace {

// The stand-in for the product's program, which writes "fixora-ran.txt" beside itself.
std::wstring StandInProgram()
{
    std::wstring path = L"Z:" + AnsiToWide(FIXORA_STAND_IN);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::string RecordOnceWritten(const std::wstring& record)
{
    for (int attempt = 0; attempt < 300; ++attempt) {
        const std::string text = ReadTextFile(record);
        if (text.find("show:") != std::string::npos) return text;
        Sleep(100);
    }
    return std::string();
}

}  // namespace

TEST(ProductStart, StartsTheProgramInTheFolderGivenInItsOwnText)
{
    const std::wstring root = FreshFolder(L"product-start");
    struct Case {
        const char* what;
        std::wstring folder;
    } cases[] = {
        {"a plain folder", root + L"Mendara"},
        // Letters that code page 936 cannot spell: a start through it would name another folder.
        {"a folder the ANSI code page cannot spell", root + L"Zo\x00EB \x0395\xD55C\\Mendara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFolders(c.folder);
        ASSERT_TRUE(CopyFileW(StandInProgram().c_str(), (c.folder + L"\\Fixora.exe").c_str(), FALSE));

        const ProductStartResult start = StartProductFrom(c.folder);

        EXPECT_TRUE(start.started) << start.how << ", error " << start.error;
        EXPECT_NE(std::string(start.how), "");
        const std::string record = RecordOnceWritten(c.folder + L"\\fixora-ran.txt");
        EXPECT_EQ(record.compare(0, 3, "ran"), 0) << record;
        EXPECT_NE(record.find("show: 9"), std::string::npos) << record;  // SW_RESTORE
    }
    RemoveTree(root);
}

TEST(ProductStart, TellsWhenThereIsNoProgramToStart)
{
    const std::wstring root = FreshFolder(L"product-start-none");
    const ProductStartResult start = StartProductFrom(root + L"empty");
    EXPECT_FALSE(start.started);
    EXPECT_NE(start.error, static_cast<DWORD>(ERROR_SUCCESS));
    RemoveTree(root);
}
