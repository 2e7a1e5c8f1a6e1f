// The uninstall log's file under Wine: lines of two threads at once, the previous run kept, a
// refused second start appending beside the running one, logs that cannot be written, and the
// line that ends a run, also one whose window has no layout.
#include "shell/ProgramEnd.h"
#include "base/UninstallLog.h"
#include "tests/support/AnsiCodePage.h"
#include "tests/support/ChildTest.h"
#include "uninstall/ProtectedFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const wchar_t kTestRoot[] = L"C:\\uninstall-log-tests\\";

// A fresh folder of the test's own, made the temporary folder of this process and its children.
std::wstring UseFreshTempFolder(const wchar_t* name)
{
    CreateDirectoryW(kTestRoot, nullptr);
    std::wstring folder = std::wstring(kTestRoot) + name + L"\\";
    std::string command = "cmd /c rd /s /q \"" + Narrow(folder) + "\" >nul 2>&1";
    std::system(command.c_str());
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
    return folder;
}

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(Narrow(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The lines of a log without its UTF-8 mark; each must end in CR LF.
std::vector<std::string> LinesOf(const std::string& log)
{
    std::vector<std::string> lines;
    size_t start = log.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < log.size()) {
        size_t end = log.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(log.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The text after "YYYY-MM-DD hh:mm:ss.mmm thread ".
std::string TextOf(const std::string& line)
{
    return line.size() > 31 ? line.substr(31) : std::string();
}
std::string ThreadOf(const std::string& line)
{
    return line.size() > 30 ? line.substr(24, 6) : std::string();
}

const int kLinesPerThread = 3000;

DWORD WINAPI WriteWorkerLines(LPVOID log)
{
    for (int i = 0; i < kLinesPerThread; ++i)
        static_cast<UninstallLog*>(log)->Write("worker line %d of %s", i, "the test");
    return 0;
}

TEST(UninstallLogTest, TwoThreadsAtOnceWriteWholeLinesInOrder)
{
    UninstallLog runLog;
    std::wstring folder = UseFreshTempFolder(L"two-threads");
    runLog.Open(UsableTempFolder(), false);
    HANDLE worker = CreateThread(nullptr, 0, WriteWorkerLines, &runLog, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    for (int i = 0; i < kLinesPerThread; ++i) runLog.Write("window line %d of %s", i, "the test");
    WaitForSingleObject(worker, 60000);
    CloseHandle(worker);
    runLog.Close();

    std::string log = ReadAll(folder + L"Mendara-uninstall.log");
    ASSERT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no UTF-8 mark";
    std::vector<std::string> lines = LinesOf(log);
    ASSERT_EQ(lines.size(), 2u * kLinesPerThread);
    int next[2] = {0, 0};
    int switches = 0;
    std::string previousThread;
    for (const std::string& line : lines) {
        // "2026-12-18 16:07:49.123 worker worker line 17 of the test"
        ASSERT_GE(line.size(), 31u) << line;
        ASSERT_EQ(line[4], '-') << line;
        ASSERT_EQ(line[19], '.') << line;
        std::string thread = ThreadOf(line);
        ASSERT_TRUE(thread == "window" || thread == "worker") << line;
        int index = thread == "window" ? 0 : 1;
        EXPECT_EQ(TextOf(line), thread + " line " + std::to_string(next[index]) + " of the test") << line;
        ++next[index];
        switches += !previousThread.empty() && previousThread != thread;
        previousThread = thread;
    }
    EXPECT_EQ(next[0], kLinesPerThread);
    EXPECT_EQ(next[1], kLinesPerThread);
    // Not required, but the point of the test: the two threads did write at the same time.
    if (switches < 2) std::printf("note: the two threads' lines did not interleave in this run\n");
}

TEST(UninstallLogTest, KeepsThePreviousRunAndDropsOlderOnes)
{
    UninstallLog runLog;
    std::wstring folder = UseFreshTempFolder(L"runs");
    for (int run = 1; run <= 3; ++run) {
        runLog.Open(UsableTempFolder(), false);
        runLog.Write("run %d", run);
        runLog.Close();
    }
    std::vector<std::string> current = LinesOf(ReadAll(folder + L"Mendara-uninstall.log"));
    std::vector<std::string> previous = LinesOf(ReadAll(folder + L"Mendara-uninstall.1.log"));
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(TextOf(current[0]), "run 3");
    EXPECT_EQ(TextOf(previous[0]), "run 2");
    EXPECT_FALSE(Exists(folder + L"Mendara-uninstall.2.log"));
}

// Between the child that holds the log and the test: the child has written, the test lets it go.
const wchar_t kChildWrote[] = L"mendara-log-test-child-wrote";
const wchar_t kChildMayClose[] = L"mendara-log-test-child-may-close";

// The refused second start, as a process of its own (see RefusedStartAppendsToTheRunningLog).
TEST(UninstallLogChild, DISABLED_AppendAsRefusedStart)
{
    UninstallLog runLog;
    runLog.Open(UsableTempFolder(), true);
    runLog.Write("refused start");
    runLog.Close();
}

TEST(UninstallLogTest, RefusedStartAppendsToTheRunningLog)
{
    UninstallLog runLog;
    std::wstring folder = UseFreshTempFolder(L"refused");
    {
        std::ofstream kept(Narrow(folder + L"Mendara-uninstall.1.log"), std::ios::binary);
        kept << "kept\r\n";
    }
    runLog.Open(UsableTempFolder(), false);
    runLog.Write("running line 1");

    HANDLE child = StartChildTest("UninstallLogChild.DISABLED_AppendAsRefusedStart");
    ASSERT_NE(child, nullptr);
    WaitForSingleObject(child, 60000);
    CloseHandle(child);

    runLog.Write("running line 2");
    runLog.Close();

    std::string log = ReadAll(folder + L"Mendara-uninstall.log");
    EXPECT_EQ(log.find("\xEF\xBB\xBF", 1), std::string::npos) << "a second UTF-8 mark";
    std::vector<std::string> lines = LinesOf(log);
    ASSERT_EQ(lines.size(), 3u) << log;
    EXPECT_EQ(TextOf(lines[0]), "running line 1");
    EXPECT_EQ(TextOf(lines[1]), "refused start");
    // Its own name, not the running instance's "window".
    EXPECT_EQ(ThreadOf(lines[1]), "second");
    EXPECT_EQ(TextOf(lines[2]), "running line 2");
    EXPECT_EQ(ReadAll(folder + L"Mendara-uninstall.1.log"), "kept\r\n");
}

// A refused start that is still writing when the next run begins, as a process of its own (see
// ARefusedStartStillWritingDoesNotStopTheNextRunsRotation).
TEST(UninstallLogChild, DISABLED_HoldAsRefusedStart)
{
    UninstallLog runLog;
    HANDLE wrote = OpenEventW(EVENT_MODIFY_STATE, FALSE, kChildWrote);
    HANDLE mayClose = OpenEventW(SYNCHRONIZE, FALSE, kChildMayClose);
    ASSERT_NE(wrote, nullptr);
    ASSERT_NE(mayClose, nullptr);
    runLog.Open(UsableTempFolder(), true);
    runLog.Write("refused start");
    SetEvent(wrote);
    WaitForSingleObject(mayClose, 60000);
    runLog.Write("refused start, last line");
    runLog.Close();
    CloseHandle(wrote);
    CloseHandle(mayClose);
}

TEST(UninstallLogTest, ARefusedStartStillWritingDoesNotStopTheNextRunsRotation)
{
    UninstallLog runLog;
    std::wstring folder = UseFreshTempFolder(L"held-by-refused");
    runLog.Open(UsableTempFolder(), false);
    runLog.Write("run 1");
    runLog.Close();

    HANDLE wrote = CreateEventW(nullptr, TRUE, FALSE, kChildWrote);
    HANDLE mayClose = CreateEventW(nullptr, TRUE, FALSE, kChildMayClose);
    HANDLE child = StartChildTest("UninstallLogChild.DISABLED_HoldAsRefusedStart");
    ASSERT_NE(child, nullptr);
    HANDLE waits[] = {wrote, child};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0) << "the child did not write";

    // The next run, while the refused start still has the log open.
    runLog.Open(UsableTempFolder(), false);
    runLog.Write("run 2");
    SetEvent(mayClose);
    WaitForSingleObject(child, 60000);
    runLog.Close();
    CloseHandle(child);
    CloseHandle(wrote);
    CloseHandle(mayClose);

    std::string current = ReadAll(folder + L"Mendara-uninstall.log");
    std::string previous = ReadAll(folder + L"Mendara-uninstall.1.log");
    SCOPED_TRACE("log:\n" + current + "\nprevious log:\n" + previous);
    std::vector<std::string> lines = LinesOf(current);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TextOf(lines[0]), "run 2");
    EXPECT_EQ(current.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no UTF-8 mark";
    // The refused start's lines stay with the run it was refused beside, the last one too.
    std::vector<std::string> kept = LinesOf(previous);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(TextOf(kept[0]), "run 1");
    EXPECT_EQ(TextOf(kept[1]), "refused start");
    EXPECT_EQ(TextOf(kept[2]), "refused start, last line");
    EXPECT_EQ(previous.find("\xEF\xBB\xBF", 1), std::string::npos) << "a second UTF-8 mark";
}

// A refused start finds the running instance's log by its being held without its deletion
// shared; a log that nobody holds so is a previous run's, and one that is no plain file is
// nobody's: the refused start writes to neither, makes no log and moves nothing.
TEST(UninstallLogTest, ARefusedStartWritesOnlyIntoTheRunningInstancesLog)
{
    struct Case {
        const wchar_t* folder;
        bool hardLink;  // the log a second name of another file
    } cases[] = {{L"refused-previous-only", false}, {L"refused-hard-link", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.folder));
        const std::wstring folder = UseFreshTempFolder(c.folder);
        const std::wstring log = folder + L"Mendara-uninstall.log";
        {
            std::ofstream previous(Narrow(c.hardLink ? folder + L"other.txt" : log), std::ios::binary);
            previous << "previous run\r\n";
        }
        if (c.hardLink) {
            ASSERT_TRUE(CreateHardLinkW(log.c_str(), (folder + L"other.txt").c_str(), nullptr));
        }
        UninstallLog refused;
        refused.Open(UsableTempFolder(), true);
        EXPECT_EQ(refused.GetState(), UninstallLog::State::Closed);
        refused.Write("refused start");
        refused.Close();
        EXPECT_EQ(ReadAll(log), "previous run\r\n");
        EXPECT_FALSE(Exists(folder + L"Mendara-uninstall.1.log"));
    }
}

TEST(UninstallLogTest, ALogThatCannotBeOpenedIsSkipped)
{
    UninstallLog runLog;
    enum class Obstacle {
        MissingFolder,
        NamesTakenByFolders,
        HeldWithoutSharing
    };
    struct Case {
        const char* name;
        const wchar_t* folder;
        Obstacle obstacle;
    };
    const Case cases[] = {
        {"temporary folder missing", L"missing", Obstacle::MissingFolder},
        {"both names taken by folders", L"taken", Obstacle::NamesTakenByFolders},
        {"log held open without sharing", L"held", Obstacle::HeldWithoutSharing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring folder = UseFreshTempFolder(c.folder);
        std::wstring log = folder + L"Mendara-uninstall.log";
        HANDLE holder = INVALID_HANDLE_VALUE;
        switch (c.obstacle) {
        case Obstacle::MissingFolder: RemoveDirectoryW(folder.c_str()); break;
        case Obstacle::NamesTakenByFolders:
            CreateDirectoryW(log.c_str(), nullptr);
            CreateDirectoryW((folder + L"Mendara-uninstall.1.log").c_str(), nullptr);
            break;
        case Obstacle::HeldWithoutSharing:
            holder = CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
            break;
        }
        runLog.Open(UsableTempFolder(), false);
        for (int i = 0; i < 10; ++i) runLog.Write("line %d", i);
        runLog.Close();
        switch (c.obstacle) {
        case Obstacle::MissingFolder: EXPECT_FALSE(Exists(folder)); break;
        case Obstacle::NamesTakenByFolders:
            EXPECT_TRUE(GetFileAttributesW(log.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
            break;
        case Obstacle::HeldWithoutSharing:
            CloseHandle(holder);
            EXPECT_EQ(ReadAll(log), "");
            break;
        }
    }
}

TEST(UninstallLogTest, ATemporaryFolderOfTheSystemGetsNoLog)
{
    UninstallLog runLog;
    // TMP and TEMP are the user's to set, and the program runs with an administrator's rights.
    wchar_t windows[MAX_PATH] = {};
    wchar_t system[MAX_PATH] = {};
    wchar_t profile[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    ASSERT_GT(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH), 0u);
    const std::wstring folders[] = {std::wstring(system) + L"\\", std::wstring(windows) + L"\\",
                                    std::wstring(profile) + L"\\Documents\\", std::wstring(profile) + L"\\"};
    for (const std::wstring& folder : folders) {
        SCOPED_TRACE(Narrow(folder));
        ASSERT_FALSE(Exists(folder + L"Mendara-uninstall.log"));
        SetEnvironmentVariableW(L"TMP", folder.c_str());
        SetEnvironmentVariableW(L"TEMP", folder.c_str());
        runLog.Open(UsableTempFolder(), false);
        runLog.Write("a line");
        runLog.Close();
        EXPECT_FALSE(Exists(folder + L"Mendara-uninstall.log"));
        EXPECT_FALSE(Exists(folder + L"Mendara-uninstall.1.log"));
    }
    UseFreshTempFolder(L"after-system-folders");
}

TEST(UninstallLogTest, WritesWithoutOpenOrAfterCloseDoNothing)
{
    UninstallLog runLog;
    std::wstring folder = UseFreshTempFolder(L"closed");
    runLog.Close();
    runLog.Write("before open");
    runLog.Open(UsableTempFolder(), false);
    runLog.Write("while open");
    runLog.Close();
    runLog.Write("after close");
    std::vector<std::string> lines = LinesOf(ReadAll(folder + L"Mendara-uninstall.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TextOf(lines[0]), "while open");
}

TEST(UninstallLogTest, TextsBecomeUtf8)
{
    // "卸载" in UTF-16, and as code page 936 bytes (the tests run with ANSI code page 936).
    EXPECT_EQ(LogText(L"C:\\\x5378\x8F7D\\a.dll"), "C:\\\xE5\x8D\xB8\xE8\xBD\xBD\\a.dll");
    if (GetACP() == 936) {
        EXPECT_EQ(LogText("C:\\\xD0\xB6\xD4\xD8\\a.dll"), "C:\\\xE5\x8D\xB8\xE8\xBD\xBD\\a.dll");
    }
    EXPECT_EQ(LogText(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(LogText(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(LogText(std::string()), "");
}

TEST(UninstallLogTest, TheEndOfARunIsTheLogsLastLine)
{
    UninstallLog runLog;
    std::wstring folder = UseFreshTempFolder(L"end");
    runLog.Open(UsableTempFolder(), false);
    runLog.Write("running");
    EXPECT_EQ(EndRun(runLog, -1, "refused beside the running instance"), -1);
    runLog.Write("after the end");
    std::vector<std::string> lines = LinesOf(ReadAll(folder + L"Mendara-uninstall.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TextOf(lines[1]).rfind("end: refused beside the running instance, exit code -1, elapsed ", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " ms");
}

// A run whose window has no layout ends the process, so it runs in a child (see
// ARunWithoutALayoutShowsTheBoxThenEndsWithCodeOne).
TEST(UninstallLogChild, DISABLED_EndWithoutLayout)
{
    UninstallLog runLog;
    runLog.Open(UsableTempFolder(), false);
    runLog.Write("running");
    EndRunWithoutLayout(runLog, "main window");
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

BOOL CALLBACK CollectText(HWND child, LPARAM lParam)
{
    *reinterpret_cast<std::wstring*>(lParam) += WindowText(child) + L"|";
    return TRUE;
}

TEST(UninstallLogTest, ARunWithoutALayoutShowsTheBoxThenEndsWithCodeOne)
{
    std::wstring folder = UseFreshTempFolder(L"no-layout");
    HANDLE child = StartChildTest("UninstallLogChild.DISABLED_EndWithoutLayout");
    ASSERT_NE(child, nullptr);
    HWND box = nullptr;
    for (int i = 0; i < 300 && !box; ++i) {
        box = FindWindowW(L"#32770", L"Mendara");
        if (!box && WaitForSingleObject(child, 50) == WAIT_OBJECT_0) break;
    }
    ASSERT_NE(box, nullptr) << "no message box";
    std::wstring texts;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
    EXPECT_NE(texts.find(L"\x52A0\x8F7D\x8D44\x6E90\x6587\x4EF6\x5931\x8D25"), std::wstring::npos);
    // The run has not ended while the box is up.
    EXPECT_EQ(LinesOf(ReadAll(folder + L"Mendara-uninstall.log")).size(), 1u);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(WaitForSingleObject(child, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    EXPECT_EQ(code, 1u);
    std::vector<std::string> lines = LinesOf(ReadAll(folder + L"Mendara-uninstall.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        TextOf(lines[1]).rfind("end: the layout of the main window could not be loaded, exit code 1, elapsed ", 0), 0u)
        << lines[1];
}

}  // namespace

DWORD WINAPI WriteKeptWorkerLine(LPVOID log)
{
    static_cast<UninstallLog*>(log)->Write("kept by the worker");
    return 0;
}

// Lines written between Begin and Open, by either thread, come first once the log opens, in the
// order and with the times they were written at; a run that ends before Open still leaves them,
// with its end line.
TEST(UninstallLogTest, LinesWrittenBeforeTheLogOpensAreKeptUntilItDoes)
{
    UninstallLog runLog;
    struct Case {
        const wchar_t* folder;
        bool open;
    } cases[] = {{L"kept-then-opened", true}, {L"kept-then-closed", false}};
    for (const Case& c : cases) {
        std::wstring folder = UseFreshTempFolder(c.folder);
        {
            std::ofstream previous(Narrow(folder + L"Mendara-uninstall.log"), std::ios::binary);
            previous << "previous run\r\n";
        }
        runLog.Begin();
        runLog.Write("kept %d", 1);
        HANDLE worker = CreateThread(nullptr, 0, WriteKeptWorkerLine, &runLog, 0, nullptr);
        ASSERT_NE(worker, nullptr);
        WaitForSingleObject(worker, 60000);
        CloseHandle(worker);
        EXPECT_FALSE(Exists(folder + L"Mendara-uninstall.1.log")) << "rotated before Open";
        Sleep(20);
        if (c.open) {
            runLog.Open(UsableTempFolder(), false);
            runLog.Write("after the opening");
            runLog.Close();
        } else {
            EXPECT_EQ(EndRun(runLog, 0, "ended before the opening"), 0);
        }

        const std::string log = ReadAll(folder + L"Mendara-uninstall.log");
        EXPECT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0) << log;
        const std::vector<std::string> lines = LinesOf(log);
        ASSERT_EQ(lines.size(), 3u) << log;
        EXPECT_EQ(TextOf(lines[0]), "kept 1");
        EXPECT_EQ(ThreadOf(lines[0]), "window");
        EXPECT_EQ(TextOf(lines[1]), "kept by the worker");
        EXPECT_EQ(ThreadOf(lines[1]), "worker");
        if (c.open) {
            EXPECT_EQ(TextOf(lines[2]), "after the opening");
            // Written before the pause: the kept lines carry their own times.
            EXPECT_LT(lines[1].substr(0, 23), lines[2].substr(0, 23));
        } else {
            EXPECT_EQ(TextOf(lines[2]).rfind("end: ended before the opening, exit code 0, elapsed ", 0), 0u)
                << lines[2];
        }
        EXPECT_EQ(ReadAll(folder + L"Mendara-uninstall.1.log"), "previous run\r\n");
    }
}
