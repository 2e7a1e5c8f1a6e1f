// The fixture of the removal tests.
#include "RemovalFixture.h"

#include "shell/UninstallLog.h"

#include <sstream>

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

std::vector<std::string> LinesWith(const std::string& log, const std::vector<std::string>& parts)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) lines.push_back(line);
    }
    return lines;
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

std::string RemoveInstallDirectoryTest::RemoveLogged()
{
    UninstallLog::Open(false);
    m_remover.RemoveInstallDirectory();
    UninstallLog::Close();
    return ReadTextFile(TempFolder() + L"Mendara-uninstall.log");
}

}  // namespace uninstall_test
