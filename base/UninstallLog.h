// The uninstall log: one UTF-8 text file per run in the user's temporary folder, for support.
// One object per run, which the program's top owns and hands to whoever writes (the windows, the
// removal's record); safe to write from the window thread and the worker at once. It judges no
// folder itself: the program's start hands it the judged folder, held by its handle. A log that
// cannot be opened or written is skipped in silence: no call here can fail or stop the program.
#pragma once

#include "base/RealPath.h"

#include <windows.h>

#include <mutex>
#include <string>

class UninstallLog {
public:
    // Closed: nothing is written (before Begin, after Close, or where no log could be opened).
    // Keeping: the lines are kept in memory until the folder has been judged. Open: written to
    // the file in the judged folder.
    enum class State {
        Closed,
        Keeping,
        Open
    };

    UninstallLog() = default;
    UninstallLog(const UninstallLog&) = delete;
    UninstallLog& operator=(const UninstallLog&) = delete;

    // Starts a run's log ahead of Open, which waits for the folder's judgement (it is judged
    // against every system folder): the calling thread becomes "window" and the clock starts, and
    // the lines written until Open are kept.
    void Begin();
    // "Mendara-uninstall.log" in `judgedFolder`, the temporary folder as the program's start
    // judged it (no protected folder of the system), held by its handle from the judgement on;
    // one not held means no log. A new run keeps the previous run's log as
    // "Mendara-uninstall.1.log" (an older one goes) and starts an empty one. A start refused
    // beside a running instance appends to that instance's log instead and moves nothing.
    // The calling thread is named "window" in the lines ("second" in those of a start refused
    // beside a running instance); every other thread "worker". Lines kept since Begin come first,
    // with the times they were written at.
    // The files are created, moved and deleted relative to the folder's handle, never through a
    // link: an entry of either name that is a link, a hard link or a folder is left as it is, and
    // the run has no log. A new run's log is a new file, unless another program holds the
    // previous one so that it can be neither moved nor deleted: then it appends to that.
    // No start waits for another through a named object, which any user could take and hold:
    // the running instance holds its log without sharing its deletion, from its opening to the
    // end of the process, and that is how a refused start knows it. A refused start never makes,
    // moves or deletes a log: it appends to the log held so, looking for it for a few seconds
    // while the running instance has not opened it yet, and has none where there is none. So a
    // refused start's lines never land in the log that the running one moves aside, and the
    // UTF-8 mark is written once.
    void Open(HeldEntry judgedFolder, bool besideRunningInstance);
    State GetState() const;
    // True between Begin and Open: a run that ends then opens its log first, so that it still
    // leaves one. Close drops lines still kept.
    bool IsKeeping() const { return GetState() == State::Keeping; }
    // Writes one line; the format is printf's, and every text it inserts is UTF-8 (see LogText).
    void Write(const char* format, ...);
    // Milliseconds since Begin, or Open without one.
    unsigned long Elapsed() const;
    // Nothing written from now on reaches the file; the file stays held, as the running
    // instance's, until the next Open or the object's end.
    void Close();

private:
    // One lock for the file and the thread that opened it: lines of both threads stay whole.
    mutable std::mutex m_lock;
    State m_state = State::Closed;
    HeldEntry m_file;
    DWORD m_windowThread = 0;
    // The name of the opening thread's lines: "window", or "second" for a start refused beside a
    // running instance, whose lines stand among that instance's own.
    const char* m_windowName = "window";
    ULONGLONG m_openedAt = 0;
    // While Keeping: the lines written so far, whole, in order.
    std::string m_kept;
};

// Texts of the program in the forms the log takes: UTF-16, or narrow in the ANSI code page.
std::string LogText(const wchar_t* text);
std::string LogText(const char* ansiText);
inline std::string LogText(const std::wstring& text)
{
    return LogText(text.c_str());
}
inline std::string LogText(const std::string& ansiText)
{
    return LogText(ansiText.c_str());
}

// The log's words for how a removal ended, from its Windows error code: "removed", "not present"
// (nothing of that name, or no folder above it) or "failed, error N".
std::string LogOutcome(unsigned long error);
