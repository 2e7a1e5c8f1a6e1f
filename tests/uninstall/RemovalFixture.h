// The fixture of the removal tests: a fresh folder per test with the product's registry values and
// the system's list of deletions at restart reset around it.
#pragma once

#include "DirectoryRemover.h"
#include "UninstallTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uninstall_test {

// The running test's name, usable as a folder name.
std::wstring CurrentTestName();
std::wstring UserName();
// Removes leftovers of earlier runs from the temporary folder: "<name>.del", "<name>.del1" ...
void ClearAsideNames(const std::wstring& name);
void MakeReadOnly(const std::wstring& path);
// The log's lines that hold every one of `parts`.
std::vector<std::string> LinesWith(const std::string& log, const std::vector<std::string>& parts);

class RemoveInstallDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void PointInstallPathAt(const std::wstring& folder);
    // RemoveInstallDirectory with the uninstall log open, as the program has it; the log's text.
    std::string RemoveLogged();

    std::wstring m_root;
    DirectoryRemover m_remover;
};

}  // namespace uninstall_test
