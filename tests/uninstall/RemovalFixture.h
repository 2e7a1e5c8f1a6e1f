// The fixture of the removal tests: a fresh folder per test with the product's registry values and
// the system's list of deletions at restart reset around it.
#pragma once

#include "tests/uninstall/RemovalReport.h"
#include "tests/uninstall/UninstallTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uninstall_test {

// The running test's name, usable as a folder name.
std::wstring CurrentTestName();
std::wstring UserName();
// The folders for files in use that removals have made on drive C:, and their removal.
std::vector<std::wstring> AsideFoldersOnC();
void RemoveAsideFolders();
void MakeReadOnly(const std::wstring& path);
// The log's lines that hold every one of `parts`.
std::vector<std::string> LinesWith(const std::string& log, const std::vector<std::string>& parts);

// Drive M: for the object's life: a folder of its own outside drive C:, which every account may
// change, as the root of a second disk often is.
class DriveEveryoneMayChange {
public:
    DriveEveryoneMayChange();
    ~DriveEveryoneMayChange();
    DriveEveryoneMayChange(const DriveEveryoneMayChange&) = delete;
    DriveEveryoneMayChange& operator=(const DriveEveryoneMayChange&) = delete;
    bool Ready() const { return m_ready; }
    // Everything on it, from the Unix side.
    std::string Listing() const;

    static const wchar_t* Root() { return L"M:\\"; }

private:
    bool m_ready = false;
};

// The walk alone on the tree `folder`, held as a check holds the folder it accepts, reporting to
// `record`.
void WalkTree(const std::wstring& folder, IRemovalSink& record);

class RemoveInstallDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void PointInstallPathAt(const std::wstring& folder);
    // The uninstall as the program runs it, its report in m_report, its outcome in m_outcome.
    void RunRemoval();
    // The same with the uninstall log open, as the program has it; the log's text.
    std::string RemoveLogged();

    std::wstring m_root;
    RemovalReport m_report;
    UninstallOutcome m_outcome;
};

}  // namespace uninstall_test
