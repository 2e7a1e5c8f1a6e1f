// The fixture of the removal tests.
#include "RemovalFixture.h"

namespace uninstall_test {

std::wstring CurrentTestName()
{
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring wide;
    for (const char* c = name; *c; ++c) wide += (*c == '/') ? L'-' : static_cast<wchar_t>(*c);
    return wide;
}

std::wstring UserName()
{
    wchar_t buffer[256] = {};
    GetEnvironmentVariableW(L"USERNAME", buffer, 256);
    return buffer;
}

void ClearAsideNames(const std::wstring& name)
{
    for (int n = 0; n <= 10; ++n) {
        std::wstring candidate = TempFolder() + name + L".del" + (n == 0 ? L"" : std::to_wstring(n));
        SetFileAttributesW(candidate.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(candidate.c_str());
    }
}

void MakeReadOnly(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

void RemoveInstallDirectoryTest::SetUp()
{
    m_root = FreshFolder(CurrentTestName());
    ClearPendingOperations();
    SetInstallPath(nullptr);
}

void RemoveInstallDirectoryTest::TearDown()
{
    SetInstallPath(nullptr);
    ClearPendingOperations();
    SetCurrentDirectoryW(TempFolder().c_str());
    RemoveTree(m_root);
}

void RemoveInstallDirectoryTest::PointInstallPathAt(const std::wstring& folder)
{
    SetInstallPathWide(folder);
}

}  // namespace uninstall_test
