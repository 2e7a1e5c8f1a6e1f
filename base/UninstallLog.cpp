// The uninstall log's file: rotation at the start of a run, one locked write per line.
#include "base/UninstallLog.h"

#include "base/LogLine.h"
#include "base/RealPath.h"
#include "base/SystemHelpers.h"
#include "base/TextCodec.h"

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
// How long a refused start looks for the running instance's log, which opens once that
// instance's window is up and its folder judged; and how often.
const DWORD kRunningLogWaitMs = 10000;
const DWORD kRunningLogLookMs = 50;

// What an open of one of the log's names found: a plain file at its place, open as asked;
// nothing of that name; a file held by another program without the sharing asked for; or
// anything else (a link, a hard link, a folder, or what cannot be judged).
enum class Found {
    Plain,
    Missing,
    Busy,
    Refused
};

Found FoundOf(const HeldEntry& file)
{
    if (file.IsHeld()) return Found::Plain;
    if (file.Error() == ERROR_FILE_NOT_FOUND) return Found::Missing;
    if (file.Error() == ERROR_SHARING_VIOLATION) return Found::Busy;
    return Found::Refused;
}

const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The running instance's log: not shared for deletion, which marks it as the one a refused start
// appends to.
const ULONG kShareButDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The previous run's log becomes the one kept (an older one goes); when it cannot move, it goes,
// so that this run's log starts empty. Refused when an entry of either name is no plain file of
// ours (a link, a hard link, a folder): then nothing is touched, and this run has no log. Busy
// when another program holds the log so that it can be neither moved nor deleted: this run
// appends to it, as it is a plain file at its place. Missing once the log's name is free.
Found RotatePrevious(const HeldEntry& folder)
{
    const HeldEntry current = folder.OpenPlainFile(kLogName, DELETE, kShareAll, false);
    const Found found = FoundOf(current);
    if (found != Found::Plain) return found;
    HeldEntry older = folder.OpenPlainFile(kPreviousLogName, DELETE, kShareAll, false);
    const Found previous = FoundOf(older);
    if (previous == Found::Plain) {
        older.DeleteItself();
        older.Release();
    }
    const bool free = previous == Found::Plain || previous == Found::Missing;
    if (free && RenameThroughHandles(current.Handle(), folder.Handle(), kPreviousLogName) == Renamed::Done)
        return Found::Missing;
    // Gone once its handle closes, here, before this run makes its own.
    return current.DeleteItself() ? Found::Missing : Found::Busy;
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The running instance's log, open to append to it: a plain file that is held without its
// deletion shared, and holds the running instance's first lines. Until the running instance has
// opened its log, what lies there is the previous run's (or nothing): looked at again for a
// while, never written. Not held when the running instance has no log; a log that is no plain
// file of ours ends the looking at once.
// Append-only access: every write lands at the end, also while the running instance writes.
// Shared for deletion, so that a refused start still writing its last lines cannot stop the
// next run from moving the log.
HeldEntry RunningInstancesLog(const HeldEntry& folder)
{
    const ULONGLONG since = ::GetTickCount64();
    for (;;) {
        const Found found = FoundOf(folder.OpenPlainFile(kLogName, DELETE, kShareAll, false));
        if (found == Found::Refused) return HeldEntry();
        if (found == Found::Busy) {
            HeldEntry log = folder.OpenPlainFile(kLogName, FILE_APPEND_DATA, kShareAll, false);
            // Empty, it is the running instance's in the moment between its making and its first
            // write, which brings the UTF-8 mark.
            LARGE_INTEGER size = {};
            if (log.IsHeld() && ::GetFileSizeEx(log.Handle(), &size) && size.QuadPart > 0) return log;
        }
        if (::GetTickCount64() - since >= kRunningLogWaitMs) return HeldEntry();
        ::Sleep(kRunningLogLookMs);
    }
}

}  // namespace

void UninstallLog::Begin()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_file.Release();
    m_windowThread = ::GetCurrentThreadId();
    m_openedAt = ::GetTickCount64();
    m_state = State::Keeping;
    m_kept.clear();
}

UninstallLog::State UninstallLog::GetState() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_state;
}

void UninstallLog::Open(HeldEntry folder, bool besideRunningInstance)
{
    // Everything below goes through the handle of the judged folder and never follows a link:
    // the folder and the names in it are the user's to change, and the program runs with an
    // administrator's rights.
    const bool judged = folder.Kind() == EntryKind::Folder;
    HeldEntry running;
    if (judged && besideRunningInstance) running = RunningInstancesLog(folder);
    std::lock_guard<std::mutex> hold(m_lock);
    m_file.Release();
    if (m_state != State::Keeping) {
        m_windowThread = ::GetCurrentThreadId();
        m_openedAt = ::GetTickCount64();
    }
    m_windowName = besideRunningInstance ? "second" : "window";
    std::string kept;
    kept.swap(m_kept);
    m_state = State::Closed;
    HeldEntry file;
    if (besideRunningInstance) {
        file = std::move(running);
    } else if (judged) {
        // What is left where the log was: nothing, or a log that cannot go, which this run
        // appends to. A new run's log is a new file; only a run whose previous log another
        // program holds appends to one that is there.
        const Found left = RotatePrevious(folder);
        if (left == Found::Busy) file = folder.OpenPlainFile(kLogName, FILE_APPEND_DATA, kShareButDelete, false);
        if (left == Found::Missing || (left == Found::Busy && FoundOf(file) == Found::Missing))
            file = folder.OpenPlainFile(kLogName, FILE_APPEND_DATA, kShareButDelete, true);
    }
    // The mark and the kept lines in one write: a refused start appends only once the log has
    // them, and never before them.
    LARGE_INTEGER size = {};
    const bool empty = file.IsHeld() && ::GetFileSizeEx(file.Handle(), &size) && size.QuadPart == 0;
    const std::string first = empty ? kUtf8Mark + kept : kept;
    if (file.IsHeld() && (first.empty() || WriteAll(file.Handle(), first))) {
        m_file = std::move(file);
        m_state = State::Open;
    }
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

    std::lock_guard<std::mutex> hold(m_lock);
    if (m_state == State::Closed) return;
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
    const char* thread = ::GetCurrentThreadId() == m_windowThread ? m_windowName : "worker";
    const std::string line = FormatLogLine(time, thread, std::string(text.data()));
    if (m_state == State::Keeping) {
        m_kept += line;
        return;
    }
    // A full disk or a vanished folder: the log ends here and the program goes on without it.
    if (!WriteAll(m_file.Handle(), line)) {
        m_file.Release();
        m_state = State::Closed;
    }
}

unsigned long UninstallLog::Elapsed() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<unsigned long>(::GetTickCount64() - m_openedAt);
}

void UninstallLog::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_state = State::Closed;
    m_kept.clear();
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
