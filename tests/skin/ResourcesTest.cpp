// The program's resources as Windows finds them in a module that links them: the skin archive
// under zh-CN only, the icon sizes and the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ResourceBytes(const wchar_t* type, const wchar_t* name, WORD language)
{
    HRSRC found = FindResourceExW(nullptr, type, name, language);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    return data != nullptr ? std::string(data, data + size) : std::string();
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

TEST(ProgramResources, SkinArchiveUnderChineseOnly)
{
    std::ifstream in(SKIN_ZIP, std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    EXPECT_EQ(languages, std::vector<WORD>{2052});
}

TEST(ProgramResources, IconSizes)
{
    struct Case {
        int size;
    };
    const Case cases[] = {{16}, {32}, {48}};
    for (const Case& c : cases) {
        HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, c.size,
                                                   c.size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << c.size;
        ICONINFO info{};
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
    const std::string manifest =
        ResourceBytes(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_FALSE(manifest.empty());
    const char* const parts[] = {
        "level=\"requireAdministrator\" uiAccess=\"false\"",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"x86\" "
        "publicKeyToken=\"6595b64144ccf1df\" language=\"*\"",
    };
    for (const char* part : parts)
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

}  // namespace
