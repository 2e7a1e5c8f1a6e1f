// The system helpers against the prefix's real registry, shell and C runtime.
#include "base/SystemHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Test-only keys: the product's own keys are fixed and shared with other tests.
const char kTestKey[] = "Software\\MendaraTests\\SystemHelpers";
const DWORD kReadSize = 100;  // what every read of the program passes

void DeleteTestKeys()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    // The shared parent goes too once no other test keeps keys below it (this fails otherwise).
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\MendaraTests");
}

std::string TestPath(const char* relative)
{
    return std::string(kTestKey) + (relative[0] != '\0' ? "\\" : "") + relative;
}

bool KeyOpens(const std::string& path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

void CreateKey(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

// Writes raw bytes straight through the API, independent of the helpers under test.
void SetRawValue(const std::string& path, const char* name, DWORD type, const std::string& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

struct RawValue {
    LONG result = -1;
    DWORD type = 0;
    DWORD size = 0;
    std::string bytes;
    DWORD wideSize = 0;  // the stored size as the registry keeps it: texts are held in UTF-16
};

RawValue QueryRawValue(const std::string& path, const char* name)
{
    RawValue value;
    HKEY key = nullptr;
    value.result = ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (value.result != ERROR_SUCCESS) return value;
    char buffer[512] = {};
    value.size = sizeof(buffer);
    value.result = ::RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(buffer), &value.size);
    if (value.result == ERROR_SUCCESS) value.bytes.assign(buffer, value.size);
    const std::wstring wideName = name != nullptr ? std::wstring(name, name + std::strlen(name)) : L"";
    ::RegQueryValueExW(key, name != nullptr ? wideName.c_str() : nullptr, nullptr, nullptr, nullptr, &value.wideSize);
    ::RegCloseKey(key);
    return value;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteTestKeys(); }
    void TearDown() override { DeleteTestKeys(); }
};

// --- Text conversion -------------------------------------------------------------------------

TEST(TextConversion, RunsUnderCodePage936)
{
    // The harness's Chinese locale; every CJK expectation below depends on it.
    ASSERT_EQ(::GetACP(), 936u);
}

TEST(TextConversion, WideToAnsi)
{
    struct Case {
        const char* name;
        const wchar_t* input;
        const char* expected;
    };
    const Case cases[] = {
        {"null", nullptr, ""},
        {"empty", L"", ""},
        {"ascii", L"taskkill.exe", "taskkill.exe"},
        {"cjk as code page 936 bytes", L"\u5378\u8f7d", "\xd0\xb6\xd4\xd8"},
        {"mixed path", L"C:\\\u7c73\u6069\u8fbe\\a.txt", "C:\\\xc3\xd7\xb6\xf7\xb4\xef\\a.txt"},
        {"outside the code page", L"a\u0e01b\ud55c", "a?b?"},
    };
    ASSERT_EQ(::GetACP(), 936u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideToAnsi(c.input), c.expected);
    }
}

TEST(TextConversion, AnsiToWide)
{
    struct Case {
        const char* name;
        const char* input;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"null", nullptr, L""},
        {"empty", "", L""},
        {"ascii", "Fixora.exe", L"Fixora.exe"},
        {"code page 936 bytes", "\xd0\xb6\xd4\xd8", L"\u5378\u8f7d"},
        {"mixed", "x\xc3\xd7y", L"x\u7c73y"},
    };
    ASSERT_EQ(::GetACP(), 936u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnsiToWide(c.input), c.expected);
    }
}

TEST(TextConversion, CodePageToWideIgnoresTheSystemCodePage)
{
    struct Case {
        const char* name;
        const char* input;
        UINT codePage;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"null", nullptr, kLiteralCodePage, L""},
        {"empty", "", kLiteralCodePage, L""},
        {"code page 936 bytes as 936", "\xd0\xb6\xd4\xd8 %d%%", kLiteralCodePage, L"\u5378\u8f7d %d%%"},
        {"the same bytes as 1252", "\xd0\xb6\xd4\xd8", 1252, L"\u00d0\u00b6\u00d4\u00d8"},
        {"ascii", "19.9", 1252, L"19.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodePageToWide(c.input, c.codePage), c.expected);
    }
}

TEST(TextConversion, CjkRoundTrip)
{
    ASSERT_EQ(::GetACP(), 936u);
    const wchar_t* texts[] = {L"\u5378\u8f7d\u7c73\u6069\u8fbe", L"\u00e9\u00b7 mixed \u5378", L"plain"};
    for (const wchar_t* text : texts) EXPECT_EQ(AnsiToWide(WideToAnsi(text).c_str()), text);
}

// --- Registry --------------------------------------------------------------------------------

TEST_F(RegistryTest, ReadString)
{
    const std::string k99(99, 'p');
    const std::string k100(100, 'q');
    struct Case {
        const char* name;
        bool createKey;
        DWORD type;  // 0: no value is written
        std::string stored;
        DWORD size;
        std::string expected;
    };
    const Case cases[] = {
        {"missing key", false, 0, "", kReadSize, ""},
        {"missing value", true, 0, "", kReadSize, ""},
        {"plain text", true, REG_SZ, std::string("C:\\Program Files\\Mendara", 25), kReadSize,
         "C:\\Program Files\\Mendara"},
        {"text without terminator", true, REG_SZ, "1", kReadSize, "1"},
        {"empty text", true, REG_SZ, std::string("", 1), kReadSize, ""},
        {"code page 936 text", true, REG_SZ, std::string("\xd0\xb6\xd4\xd8", 5), kReadSize, "\xd0\xb6\xd4\xd8"},
        {"99 characters read whole", true, REG_SZ, k99 + '\0', kReadSize, k99},
        {"100 characters do not fit", true, REG_SZ, k100 + '\0', kReadSize, ""},
        {"100 characters without terminator do not fit", true, REG_SZ, k100, kReadSize, ""},
        {"far too long", true, REG_SZ, std::string(400, 'z') + '\0', kReadSize, ""},
        {"ends at the first NUL", true, REG_SZ, std::string("ab\0cd", 6), kReadSize, "ab"},
        {"type not looked at", true, REG_BINARY, std::string("12\0\0", 4), kReadSize, "12"},
        {"small buffer fits", true, REG_SZ, std::string("abc", 4), 4, "abc"},
        {"small buffer too small", true, REG_SZ, std::string("abcd", 5), 4, ""},
        {"no buffer at all", true, REG_SZ, std::string("abc", 4), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTestKeys();
        if (c.createKey) CreateKey(kTestKey);
        if (c.type != 0) SetRawValue(kTestKey, "Path", c.type, c.stored);
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kTestKey, "Path", c.size, KEY_QUERY_VALUE), c.expected);
    }
}

TEST_F(RegistryTest, WriteString)
{
    struct Case {
        const char* name;
        bool createKey;
        const char* text;
        LONG expectedResult;
        DWORD expectedWideSize;  // UTF-16 bytes as stored, terminator included
        std::string expectedText;
    };
    const Case cases[] = {
        {"1 written as one byte", true, "1", ERROR_SUCCESS, 4, "1"},
        {"longer text", true, "C:\\Mendara", ERROR_SUCCESS, 22, "C:\\Mendara"},
        {"code page 936 text", true, "\xd0\xb6\xd4\xd8", ERROR_SUCCESS, 6, "\xd0\xb6\xd4\xd8"},
        {"empty text", true, "", ERROR_SUCCESS, 0, ""},
        {"missing key: open error, nothing created", false, "1", ERROR_FILE_NOT_FOUND, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTestKeys();
        if (c.createKey) CreateKey(kTestKey);
        EXPECT_EQ(RegWriteString(HKEY_CURRENT_USER, kTestKey, "uninstCoupon", c.text, KEY_SET_VALUE), c.expectedResult);
        if (!c.createKey) {
            EXPECT_FALSE(KeyOpens(kTestKey));
            continue;
        }
        // The length passed leaves the terminator out ("1" is one byte), but the registry adds it
        // back when the byte after the counted ones is a NUL, as it always is after a C text (Windows
        // NT does this, and Wine with it). So the stored value is the text and one terminator, in
        // UTF-16, whichever of the two lengths was passed.
        const RawValue value = QueryRawValue(kTestKey, "uninstCoupon");
        ASSERT_EQ(value.result, ERROR_SUCCESS);
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(value.wideSize, c.expectedWideSize);
        EXPECT_EQ(std::string(value.bytes.c_str()), c.expectedText);
    }
}

TEST_F(RegistryTest, WriteThenReadBack)
{
    CreateKey(kTestKey);
    ASSERT_EQ(RegWriteString(HKEY_CURRENT_USER, kTestKey, "uninstCoupon", "1", KEY_SET_VALUE), ERROR_SUCCESS);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kTestKey, "uninstCoupon", kReadSize, KEY_QUERY_VALUE), "1");
}

TEST_F(RegistryTest, KeyExists)
{
    struct Case {
        const char* name;
        bool createKey;
        bool withDefaultValue;
        bool expected;
    };
    // A key without a default value still counts: RegQueryValueA answers a missing default value
    // with success and the empty text (as on Windows, checked here under Wine), so only a key that
    // cannot be opened reads as absent.
    const Case cases[] = {
        {"missing key", false, false, false},
        {"key with a default value", true, true, true},
        {"key with only named values", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTestKeys();
        const std::string key = TestPath("Uninstall\\LumFixoraTest");
        if (c.createKey) {
            CreateKey(key);
            SetRawValue(key, "DisplayName", REG_SZ, std::string("Mendara", 8));
        }
        if (c.withDefaultValue) SetRawValue(key, nullptr, REG_SZ, std::string("x", 2));
        EXPECT_EQ(RegKeyExists(HKEY_CURRENT_USER, key.c_str()), c.expected);
    }
}

TEST_F(RegistryTest, CreateSubKey)
{
    struct Case {
        const char* name;
        const char* subkey;   // relative to the test key; null opens the root itself
        std::string path;     // key to create, below what subkey opened
        std::string created;  // relative to the test key; empty: nothing may appear
    };
    const Case cases[] = {
        {"null subkey creates the intermediate keys", nullptr, TestPath("Main\\A\\B"), "Main\\A\\B"},
        {"below an opened subkey", "", "Main\\C", "Main\\C"},
        {"existing key kept", "", "", ""},
        {"subkey that cannot be opened creates nothing", "Missing", "Main\\D", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTestKeys();
        CreateKey(kTestKey);
        const std::string subkey = c.subkey != nullptr ? TestPath(c.subkey) : std::string();
        RegCreateSubKey(HKEY_CURRENT_USER, c.subkey != nullptr ? subkey.c_str() : nullptr, c.path.c_str(), KEY_WRITE);
        if (!c.created.empty())
            EXPECT_TRUE(KeyOpens(TestPath(c.created.c_str())));
        else {
            EXPECT_FALSE(KeyOpens(TestPath("Main")));
            EXPECT_FALSE(KeyOpens(TestPath("Missing")));
        }
        EXPECT_TRUE(KeyOpens(kTestKey));
    }
}

TEST_F(RegistryTest, RemoveValueRemovesOnlyThatValue)
{
    struct Case {
        const char* name;
        bool createKey;
        const char* removed;
        std::vector<const char*> remaining;
        LONG result;
    };
    const Case cases[] = {
        {"one value of several", true, "Version", {"Path", "Other"}, ERROR_SUCCESS},
        {"missing value", true, "Absent", {"Path", "Version", "Other"}, ERROR_FILE_NOT_FOUND},
        {"missing key", false, "Version", {}, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTestKeys();
        const std::string key = TestPath("Install");
        if (c.createKey) {
            SetRawValue(key, "Path", REG_SZ, std::string("C:\\Mendara", 11));
            SetRawValue(key, "Version", REG_SZ, std::string("1.0", 4));
            SetRawValue(key, "Other", REG_SZ, std::string("x", 2));
        }
        EXPECT_EQ(RegRemoveValue(HKEY_CURRENT_USER, key.c_str(), c.removed), c.result);
        EXPECT_NE(QueryRawValue(key, c.removed).result, ERROR_SUCCESS);
        for (const char* name : c.remaining) EXPECT_EQ(QueryRawValue(key, name).result, ERROR_SUCCESS) << name;
        EXPECT_EQ(KeyOpens(key), c.createKey);
    }
}

// --- Shell -----------------------------------------------------------------------------------

TEST(ShellOpenPath, JoinsDirectoryAndFileWithOneBackslash)
{
    struct Case {
        const char* directory;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "taskkill.exe", "taskkill.exe"},
        {"C:\\Program Files\\Mendara", "Fixora.exe", "C:\\Program Files\\Mendara\\Fixora.exe"},
        {"C:\\Program Files\\Mendara\\", "Fixora.exe", "C:\\Program Files\\Mendara\\\\Fixora.exe"},
        {"", "Fixora.exe", "\\Fixora.exe"},
        {"C:\\\xc3\xd7\xb6\xf7", "Fixora.exe", "C:\\\xc3\xd7\xb6\xf7\\Fixora.exe"},
        {"C:\\Mendara", nullptr, "C:\\Mendara\\"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildShellOpenPath(c.directory, c.file), c.expected)
            << (c.directory ? c.directory : "(null)") << " + " << (c.file ? c.file : "(null)");
}

std::string WindowsPath(std::string unixPath)
{
    for (char& ch : unixPath)
        if (ch == '/') ch = '\\';
    return "Z:" + unixPath;
}

std::string ReadWhenPresent(const std::string& path)
{
    // The started program runs on its own; give it a generous while to leave its record.
    for (int attempt = 0; attempt < 600; ++attempt) {
        std::ifstream file(path, std::ios::binary);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            return text.str();
        }
        ::Sleep(100);
    }
    return "(no record)";
}

TEST(ShellOpen, StartsTheProgramInItsDirectoryWithTheParameters)
{
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
    struct Case {
        const char* name;
        const char* folder;
        bool trailingBackslash;
    };
    const Case cases[] = {
        {"plain directory", "MendaraTestsShellOpen", false},
        {"directory ending in a backslash", "MendaraTestsShellOpen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string directory = std::string(temp) + c.folder;
        const std::string program = directory + "\\ShellOpenRecorder.exe";
        const std::string record = directory + "\\record.txt";
        ASSERT_TRUE(::CreateDirectoryA(directory.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
            << ::GetLastError();
        ::DeleteFileA(record.c_str());
        ASSERT_TRUE(::CopyFileA(WindowsPath(SHELL_OPEN_RECORDER).c_str(), program.c_str(), FALSE)) << ::GetLastError();

        const std::string given = c.trailingBackslash ? directory + "\\" : directory;
        const std::string parameters = "\"" + record + "\" /f /im Fixora.exe";
        EXPECT_TRUE(ShellOpen(given.c_str(), "ShellOpenRecorder.exe", parameters.c_str(), SW_HIDE));

        const std::string expected = given + "\n/f\n/im\nFixora.exe\n";
        const std::string actual = ReadWhenPresent(record);
        // The working folder may come back with or without its final backslash.
        EXPECT_TRUE(actual == expected || actual == directory + "\n/f\n/im\nFixora.exe\n") << actual;

        ::DeleteFileA(record.c_str());
        for (int attempt = 0; attempt < 100 && !::DeleteFileA(program.c_str()); ++attempt)
            ::Sleep(100);  // the program may still be ending
        ::RemoveDirectoryA(directory.c_str());
    }
}

TEST(ShellOpen, TellsWhenNothingCouldBeStarted)
{
    EXPECT_FALSE(ShellOpen("C:\\MendaraTestsNoSuchFolder", "NoSuchProgram.exe", nullptr, SW_HIDE));
    EXPECT_FALSE(ShellOpen(nullptr, "MendaraTestsNoSuchProgram.exe", nullptr, SW_HIDE));
}

// --- Formatting ------------------------------------------------------------------------------

TEST(Formatting, NarrowBounded)
{
    const std::string fits(kFormatBufferSize - 1, 'a');
    const std::string overflows(kFormatBufferSize, 'b');
    struct Case {
        const char* name;
        const char* format;
        const char* argument;
        int expectedResult;
        std::string expected;
    };
    const Case cases[] = {
        {"text", "%s%%", "42", 3, "42%"},
        {"fills the buffer", "%s", fits.c_str(), kFormatBufferSize - 1, fits},
        {"one too many", "%s", overflows.c_str(), -1, ""},
        {"far too many", "%s%s", overflows.c_str(), -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[kFormatBufferSize];
        std::memset(buffer, 'x', sizeof(buffer));
        const int result = FormatNarrowBounded(buffer, c.format, c.argument, c.argument);
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

TEST(Formatting, NarrowNumbers)
{
    char bounded[kFormatBufferSize];
    EXPECT_EQ(FormatNarrowBounded(bounded, "%d%%", 57), 3);
    EXPECT_STREQ(bounded, "57%");
    EXPECT_EQ(FormatNarrowBounded(bounded, "%.2f", 19.9f), 5);
    EXPECT_STREQ(bounded, "19.90");

    struct Case {
        int value;
        const char* expected;
    };
    const Case cases[] = {{5, "05"}, {0, "00"}, {59, "59"}, {123, "123"}};
    for (const Case& c : cases) {
        char field[8];
        EXPECT_EQ(FormatNarrow(field, "%02d", c.value), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(field, c.expected);
    }
}

TEST(Formatting, WideBoundedTakesWideTexts)
{
    const std::wstring fits(kFormatBufferSize - 5, L'f');       // plus ".del" is one short of the buffer
    const std::wstring overflows(kFormatBufferSize - 4, L'o');  // plus ".del" is the whole buffer
    struct Case {
        const char* name;
        const wchar_t* format;
        const wchar_t* folder;
        const wchar_t* file;
        int number;
        int expectedResult;
        std::wstring expected;
    };
    const Case cases[] = {
        {"two wide texts", L"%s%s.del", L"C:\\users\\u\\Temp\\", L"Fixora.exe", 0, 30,
         L"C:\\users\\u\\Temp\\Fixora.exe.del"},
        {"wide texts and a number", L"%s%s.del%d", L"C:\\T\\", L"a.dll", 3, 15, L"C:\\T\\a.dll.del3"},
        {"cjk wide text", L"%s%s.del", L"C:\\T\\", L"\u5378\u8f7d.dll", 0, 15, L"C:\\T\\\u5378\u8f7d.dll.del"},
        {"fills the buffer", L"%s%s.del", L"", fits.c_str(), 0, kFormatBufferSize - 1, fits + L".del"},
        {"one too many", L"%s%s.del", L"", overflows.c_str(), 0, -1, L""},
        {"far too many", L"%s%s.del", overflows.c_str(), overflows.c_str(), 0, -1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wchar_t buffer[kFormatBufferSize];
        std::wmemset(buffer, L'x', kFormatBufferSize);
        const int result = FormatWideBounded(buffer, c.format, c.folder, c.file, c.number);
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(std::wstring(buffer), c.expected);
    }
}

}  // namespace
