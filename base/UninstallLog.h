// The uninstall log: one UTF-8 text file per run in the user's temporary folder, for support.
// Safe to call from the window thread and the worker at once. It judges no folder itself: the
// program's start hands it the judged one. A log that cannot be opened or written is skipped in
// silence: no call here can fail or stop the program.
#pragma once

#include <string>

class UninstallLog {
public:
    // "Mendara-uninstall.log" in the given folder, which the program's start has judged fit for
    // it (a temporary folder that is no protected folder of the system); an empty folder means
    // no log. A new run keeps the previous run's log as "Mendara-uninstall.1.log" (an older one
    // goes) and starts an empty one. A start refused beside a running instance appends to that
    // instance's log instead and moves nothing.
    // The calling thread is named "window" in the lines ("second" in those of a start refused
    // beside a running instance); every other thread "worker". Lines kept since Begin come first,
    // with the times they were written at.
    // The folder is held by its handle, and the files are opened, moved and deleted through it,
    // never through a link: an entry of either name that is a link, a hard link or a folder is
    // left as it is, and the run has no log. A new run's log is a new file, unless another program
    // holds the previous one so that it can be neither moved nor deleted: then it appends to that.
    // Rotating and opening happen under a lock shared by every start in the session, so that a
    // refused start never opens the log while the running one moves it, and the UTF-8 mark is
    // written once. Open releases the lock.
    static void Open(const std::wstring& judgedFolder, bool besideRunningInstance);
    // Starts a run's log ahead of Open, which waits for the folder's judgement (it is judged
    // against every system folder): the calling thread becomes "window" and the clock starts, and
    // the lines written until Open are kept in memory.
    static void Begin();
    // True between Begin and Open: a run that ends then opens its log first, so that it still
    // leaves one. Close drops lines still kept.
    static bool IsKeeping();
    // Takes that lock ahead of Open, for a start that must decide beside whom it runs inside it.
    static void LockOpening();
    // Writes one line; the format is printf's, and every text it inserts is UTF-8 (see LogText).
    static void Write(const char* format, ...);
    // Milliseconds since Begin, or Open without one.
    static unsigned long Elapsed();
    static void Close();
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
