// The uninstall log's file: rotation at the start of a run, one locked write per line.
#include "base/UninstallLog.h"

#include "base/LogLine.h"
#include "base/SystemHelpers.h"
#include "base/TextCodec.h"
#include "base/Win32Handles.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

const wchar_t kLogName[] = L"Mendara-uninstall.log";
const wchar_t kPreviousLogName[] = L"Mendara-uninstall.1.log";
// Lets editors that would guess the ANSI code page show the text as UTF-8.
const char kUtf8Mark[] = "\xEF\xBB\xBF";
// In the session's namespace, as the instance check is. Another program may hold it: past the
// wait the log is opened without it.
const wchar_t kOpeningLockName[] = L"Mendara-uninstall-log-opening";
const DWORD kOpeningLockWaitMs = 5000;

// One lock for the file and the thread that opened it: lines of both threads stay whole.
std::mutex g_lock;
win32::UniqueFileHandle g_file;
DWORD g_windowThread = 0;
// The name of the opening thread's lines: "window", or "second" for a start refused beside a
// running instance, whose lines stand among that instance's own.
const char* g_windowName = "window";
ULONGLONG g_openedAt = 0;
// Set while this process holds the opening lock; only the window thread takes and releases it.
win32::UniqueKernelHandle g_openingLock;
// Between Begin and Open: the lines written so far, whole, in order.
bool g_bKeeping = false;
std::string g_kept;

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace

void UninstallLog::LockOpening()
{
    if (g_openingLock) return;
    win32::UniqueKernelHandle lock(::CreateMutexW(nullptr, FALSE, kOpeningLockName));
    if (!lock) return;
    // An abandoned lock (a start that died inside it) is held all the same.
    const DWORD waited = ::WaitForSingleObject(lock.Get(), kOpeningLockWaitMs);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) g_openingLock = std::move(lock);
}

namespace {

// Lets the opening lock go when Open leaves.
struct OpeningLockRelease {
    ~OpeningLockRelease()
    {
        if (!g_openingLock) return;
        ::ReleaseMutex(g_openingLock.Get());
        g_openingLock.Reset();
    }
};

}  // namespace

void UninstallLog::Begin()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_file.Reset();
    g_windowThread = ::GetCurrentThreadId();
    g_openedAt = ::GetTickCount64();
    g_bKeeping = true;
    g_kept.clear();
}

bool UninstallLog::IsKeeping()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_bKeeping;
}

void UninstallLog::Open(const std::wstring& temp, bool besideRunningInstance)
{
    LockOpening();
    OpeningLockRelease release;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_file.Reset();
        if (!g_bKeeping) {
            g_windowThread = ::GetCurrentThreadId();
            g_openedAt = ::GetTickCount64();
        }
        g_windowName = besideRunningInstance ? "second" : "window";
    }

    std::lock_guard<std::mutex> hold(g_lock);
    std::string kept;
    kept.swap(g_kept);
    g_bKeeping = false;
    if (temp.empty()) return;
    const std::wstring log = temp + kLogName;
    if (!besideRunningInstance) {
        // The previous run's log becomes the one kept; when it cannot move it goes, so that this
        // run's log starts empty.
        const std::wstring previous = temp + kPreviousLogName;
        if (!::MoveFileExW(log.c_str(), previous.c_str(), MOVEFILE_REPLACE_EXISTING)) ::DeleteFileW(log.c_str());
    }
    // Append-only access: every write lands at the end, also when a refused second start
    // appends to the log of the running instance at the same time. Shared for deletion too, so
    // that a start still writing its last lines cannot stop the next run from moving the log.
    win32::UniqueFileHandle file(::CreateFileW(log.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    LARGE_INTEGER size = {};
    if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0 && !WriteAll(file.Get(), kUtf8Mark)) return;
    if (!kept.empty() && !WriteAll(file.Get(), kept)) return;
    g_file = std::move(file);
}

void UninstallLog::Write(const char* format, ...)
{
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);

    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_file && !g_bKeeping) return;
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    LogTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    time.millisecond = now.wMilliseconds;
    const char* thread = ::GetCurrentThreadId() == g_windowThread ? g_windowName : "worker";
    if (g_bKeeping) {
        g_kept += FormatLogLine(time, thread, std::string(text.data()));
        return;
    }
    // A full disk or a vanished folder: the log ends here and the program goes on without it.
    if (!WriteAll(g_file.Get(), FormatLogLine(time, thread, std::string(text.data())))) g_file.Reset();
}

unsigned long UninstallLog::Elapsed()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return static_cast<unsigned long>(::GetTickCount64() - g_openedAt);
}

void UninstallLog::Close()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_bKeeping = false;
    g_kept.clear();
    g_file.Reset();
}

std::string LogText(const wchar_t* text)
{
    if (text == nullptr) return std::string();
    return WideToUtf8(text);
}

std::string LogText(const char* ansiText)
{
    return LogText(AnsiToWide(ansiText));
}

std::string LogOutcome(unsigned long error)
{
    if (error == ERROR_SUCCESS) return "removed";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return "not present";
    return "failed, error " + std::to_string(error);
}
