// A thread that owns what it runs and is joined: the work is moved into the thread's own keeping
// when it starts, and the owner waits for its end before it goes (Join, or at the latest its
// destructor), so that nothing the work uses can go first.
#pragma once

#include "base/Win32Handles.h"

#include <windows.h>

#include <new>
#include <utility>

class Thread {
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs `work()` on a thread of its own, with `stackReserve` bytes of stack reserved (0: the
    // program's default). False when no thread could be had: then the work was not run, and the
    // caller does it another way.
    template <typename Work>
    bool Start(Work work, SIZE_T stackReserve = 0)
    {
        Join();
        auto* job = new (std::nothrow) Job<Work>(std::move(work));
        if (job == nullptr) return false;
        m_hThread.Reset(::CreateThread(nullptr, stackReserve, &Thread::Main, static_cast<Runnable*>(job),
                                       stackReserve != 0 ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, nullptr));
        if (!m_hThread) delete job;
        return m_hThread.IsValid();
    }
    // Whether a thread was started and not yet joined.
    bool IsStarted() const { return m_hThread.IsValid(); }
    // Signalled once the work has ended: for a wait that must keep a window answering meanwhile.
    HANDLE Handle() const { return m_hThread.Get(); }
    // Waits for the work's end; nothing when no thread runs.
    void Join()
    {
        if (!m_hThread) return;
        ::WaitForSingleObject(m_hThread.Get(), INFINITE);
        m_hThread.Reset();
    }
    // Joins the thread if its work has ended, else lets it run on alone: for work blocked in a
    // call that nothing can end (a network read under Wine). The work owns all it uses, so
    // nothing it touches can go first; the process's end ends it.
    void JoinOrLetGo()
    {
        if (m_hThread && ::WaitForSingleObject(m_hThread.Get(), 0) == WAIT_OBJECT_0) Join();
        m_hThread.Reset();
    }

private:
    struct Runnable {
        virtual ~Runnable() = default;
        virtual void Run() = 0;
    };
    template <typename Work>
    struct Job : Runnable {
        explicit Job(Work w) : work(std::move(w)) {}
        void Run() override { work(); }
        Work work;
    };
    static DWORD WINAPI Main(void* parameter)
    {
        Runnable* job = static_cast<Runnable*>(parameter);
        job->Run();
        delete job;
        return 0;
    }

    win32::UniqueKernelHandle m_hThread;
};
