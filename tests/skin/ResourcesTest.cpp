// The program's resources as Windows finds them in a module that links them: the skin archive
// under zh-CN only, the icon sizes and the manifest; and the version that the file's properties
// show for the built uninst.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include "ProductVersion.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The null module means the running program, not a DLL. A resource that is not found gives an
// empty string, so a caller cannot tell it from an empty resource. The copy is built from a
// pointer range, so zero bytes inside a ZIP do not cut it short.
std::string ResourceBytes(const wchar_t* type, const wchar_t* name, WORD language)
{
    // FindResourceExW takes the type before the name, the reverse of FindResourceW.
    HRSRC found = FindResourceExW(nullptr, type, name, language);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    return data != nullptr ? std::string(data, data + size) : std::string();
}

// Called once for each language found. param carries the address of the caller's vector, and
// returning TRUE keeps the enumeration going to the next language.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

TEST(ProgramResources, SkinArchiveUnderChineseOnly)
{
    std::ifstream in(SKIN_ZIP, std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file gives an empty string, which would equal the empty result for a missing
    // resource and let the zh-CN case pass.
    ASSERT_GT(packed.size(), 1000u);

    struct Case {
        const char* what;
        WORD language;
        bool found;
    };
    const Case cases[] = {
        {"zh-CN", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), true},
        {"en-US", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), false},
    };
    for (const Case& c : cases) {
        const std::string bytes = ResourceBytes(L"ZIPRES", L"SKINDATA", c.language);
        EXPECT_EQ(bytes == packed, c.found) << c.what;
    }
    // The lookup the toolkit makes, without a language, finds it too.
    EXPECT_NE(FindResourceW(nullptr, L"SKINDATA", L"ZIPRES"), nullptr);

    // 2052 is the only language the resource is stored under.
    std::vector<WORD> languages;
    EnumResourceLanguagesW(nullptr, L"ZIPRES", L"SKINDATA", CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    // 2052 is 0x0804: sublanguage 2 shifted left by 10 bits gives 2048, plus primary language 4.
    // The braces make a vector of one element; parentheses would make 2052 zeros.
    EXPECT_EQ(languages, std::vector<WORD>{2052});
}

TEST(ProgramResources, IconSizes)
{
    struct Case {
        int size;
    };
    const Case cases[] = {{16}, {32}, {48}};
    for (const Case& c : cases) {
        // Loaded without LR_SHARED, so each icon belongs to this loop and is destroyed at its end.
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, c.size, c.size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << c.size;
        ICONINFO info{};
        // GetIconInfo makes new colour and mask bitmaps that the caller must delete, apart from
        // the icon itself.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, c.size);
        EXPECT_EQ(bitmap.bmBitsPixel, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(ProgramResources, Manifest)
{
    // Type 24 is RT_MANIFEST, and name 1 is the id under which Windows looks for the manifest of
    // an executable.
    const std::string manifest =
        ResourceBytes(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_FALSE(manifest.empty());
    // Each part is searched for byte by byte, so attribute order, quotes and spacing count, but
    // the order of the parts does not. The parenthesised pair is one string split over two lines.
    const char* const parts[] = {
        "level=\"requireAdministrator\" uiAccess=\"false\"",
        ("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"x86\" "
         "publicKeyToken=\"6595b64144ccf1df\" language=\"*\""),
        // Sharp at every display scale: per-monitor aware where the system knows it, system aware before.
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>",
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>",
        // Windows 7, 8, 8.1, and 10 and 11: the behaviour of each system, not the oldest one's.
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
    };
    for (const char* part : parts) EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

// The version block as the shell's file properties read it, from the executable on disk.
TEST(ProgramResources, VersionOfTheExecutable)
{
    // The path is a narrow string, hence the A functions here; the values are read with
    // VerQueryValueW. A size of 0 means failure.
    const DWORD size = GetFileVersionInfoSizeA(UNINST_EXE, nullptr);
    ASSERT_GT(size, 0u) << UNINST_EXE;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(UNINST_EXE, 0, size, block.data()));

    // VerQueryValueW hands out pointers into block, so nothing is freed and block must outlive
    // them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first. Version 1.2.3 gives 0x00010002 here and 0x00030000 below,
    // which stands for 1.2.3.0.
    const DWORD versionMs = MAKELONG(PRODUCT_VERSION_MINOR, PRODUCT_VERSION_MAJOR);
    const DWORD versionLs = MAKELONG(0, PRODUCT_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, versionMs);
    EXPECT_EQ(fixed->dwFileVersionLS, versionLs);
    EXPECT_EQ(fixed->dwProductVersionMS, versionMs);
    EXPECT_EQ(fixed->dwProductVersionLS, versionLs);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // Only the bits set in the mask are valid, so the others are ignored.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flag";

    // One translation: Chinese (Simplified) in UTF-16, the block the strings stand in.
    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // Four bytes are one pair of WORDs, language then code page; a second translation would make
    // it 8.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);

    struct Case {
        const wchar_t* name;
        std::wstring expected;
    };
    const std::string versionText = PRODUCT_VERSION_TEXT;  // ASCII digits and dots
    const std::wstring version(versionText.begin(), versionText.end());
    const Case cases[] = {
        {L"ProductName", L"Mendara"},
        {L"FileDescription", L"Mendara \u5378\u8f7d\u7a0b\u5e8f"},
        {L"OriginalFilename", L"uninst.exe"},
        {L"InternalName", L"uninst"},
        {L"FileVersion", version},
        {L"ProductVersion", version},
    };
    for (const Case& c : cases) {
        // The block name is the translation pair in hexadecimal: 0804 for the language, 04b0 for
        // 1200. It must change together with that pair.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + c.name;
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) << c.name;
        EXPECT_EQ(std::wstring(value), c.expected) << c.name;
    }
}

}  // namespace
