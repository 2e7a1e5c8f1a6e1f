// The fixture of the removal tests.
#include "tests/uninstall/RemovalFixture.h"

#include "uninstall/DirectoryRemover.h"
#include "uninstall/ProtectedFolders.h"
#include "base/RealPath.h"
#include "uninstall/RemovalLog.h"
#include "base/UninstallLog.h"

#include <sstream>

namespace uninstall_test {

// Prepares and clears the surroundings of a removal test and runs the uninstall inside it. SetUp
// makes the folder named after the test and resets the install path, the pending operations and
// the aside folders; TearDown resets them again, so a test leaves nothing for the next. RunRemoval
// and RemoveLogged fill m_report and m_outcome afresh on each run, while WalkTree runs the walk
// alone.
std::wstring CurrentTestName()
{
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring wide;
    // A parameterized test's name holds a slash, which would split the folder name: Walks/0
    // becomes Walks-0. Widening character by character is enough for ASCII names.
    for (const char* c = name; *c; ++c) wide += (*c == '/') ? L'-' : static_cast<wchar_t>(*c);
    return wide;
}

std::wstring UserName()
{
    wchar_t buffer[256] = {};
    // When the variable is not set the zeroed buffer gives an empty name.
    GetEnvironmentVariableW(L"USERNAME", buffer, 256);
    return buffer;
}

std::vector<std::wstring> AsideFoldersOnC()
{
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((std::wstring(L"C:\\") + AsideFolder::NamePrefix() + L"*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return folders;
    do {
        folders.push_back(std::wstring(L"C:\\") + data.cFileName + L"\\");
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return folders;
}

void RemoveAsideFolders()
{
    // The list is complete and its search closed before the first folder goes, so the deletions
    // cannot disturb the search.
    for (const std::wstring& folder : AsideFoldersOnC()) RemoveTree(folder);
}

namespace {

// The quotes are part of the text: the shell still expands the variable, and a prefix with spaces
// stays one word.
const char* const kDriveFolder = "\"$WINEPREFIX/uninstall-test-drive-m\"";
const char* const kDriveLink = "\"$WINEPREFIX/dosdevices/m:\"";

}  // namespace

DriveEveryoneMayChange::DriveEveryoneMayChange()
{
    // Clears what an interrupted run left. With -n an old link is replaced itself instead of a new
    // one being made inside the folder it leads to.
    if (RunUnix(std::string("rm -rf ") + kDriveFolder + " && mkdir -m 777 " + kDriveFolder + " && ln -sfn " +
                kDriveFolder + " " + kDriveLink) != 0)
        return;
    // Wine takes a while to see a new drive: until then its root reads as a place on another.
    for (int i = 0; i < 100 && !m_ready; ++i) {
        // A folder can be opened this way only with FILE_FLAG_BACKUP_SEMANTICS.
        HANDLE root = CreateFileW(Root(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (root != INVALID_HANDLE_VALUE) {
            m_ready = FinalPathOf(root) == VerbatimPath(Root());
            CloseHandle(root);
        }
        // A hundred rounds of 50 ms wait about five seconds; after that Ready() stays false.
        if (!m_ready) Sleep(50);
    }
}

DriveEveryoneMayChange::~DriveEveryoneMayChange()
{
    // The semicolon lets the folder go even when removing the link fails.
    RunUnix(std::string("rm -f ") + kDriveLink + "; rm -rf " + kDriveFolder);
}

std::string DriveEveryoneMayChange::Listing() const
{
    const std::wstring listing = TempFolder() + L"drive-listing.txt";
    // Sorted, so the text does not depend on the order in which find meets the entries.
    RunUnix(std::string("cd ") + kDriveFolder + " && find . | sort > '" + UnixPath(listing) + "'");
    const std::string text = ReadTextFile(listing);
    DeleteFileW(listing.c_str());
    return text;
}

void WalkTree(const std::wstring& folder, IRemovalSink& record)
{
    JudgedFolder judged;
    judged.value = folder;
    judged.held = HeldEntry::OpenTop(folder);
    // The walk is still called, with the refusal set and the folder not held.
    if (judged.held.Path().empty()) judged.refusal = "the path cannot be judged";
    DirectoryRemover(record).RemoveTree(judged);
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
        // With no parts given, every line matches.
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) lines.push_back(line);
    }
    return lines;
}

void RemoveInstallDirectoryTest::SetUp()
{
    m_root = FreshFolder(CurrentTestName());
    RemoveAsideFolders();
    ClearPendingOperations();
    SetInstallPath(nullptr);
}

void RemoveInstallDirectoryTest::TearDown()
{
    SetInstallPath(nullptr);
    ClearPendingOperations();
    // Windows does not delete a folder that is a process's current directory, so the test steps
    // out of m_root first.
    SetCurrentDirectoryW(TempFolder().c_str());
    RemoveTree(m_root);
    RemoveAsideFolders();
}

void RemoveInstallDirectoryTest::PointInstallPathAt(const std::wstring& folder)
{
    SetInstallPathWide(folder);
}

void RemoveInstallDirectoryTest::RunRemoval()
{
    m_report = RemovalReport();
    UnseenSite site;
    m_outcome = RunUninstall(site, m_report);
}

std::string RemoveInstallDirectoryTest::RemoveLogged()
{
    UninstallLog runLog;
    runLog.Open(UsableTempFolder(), false);
    RemovalLog log(runLog);
    m_report = RemovalReport(&log);
    UnseenSite site;
    m_outcome = RunUninstall(site, m_report);
    // Closed before the file is read back.
    runLog.Close();
    return ReadTextFile(TempFolder() + L"Mendara-uninstall.log");
}

}  // namespace uninstall_test
