// Fetching the remote configuration over WinINet: one GET, status 200 only, body sized from
// Content-Length and read in pieces of at most 1024 bytes, all within a fixed time budget.
#include "offer/RemoteConfigFetch.h"

#include "base/Thread.h"
#include "base/WinInetLibrary.h"
#include "toolkit/win32/MessageLoop.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "offer/RemoteConfig.h"
#include "base/Win32Handles.h"

#ifndef CONFIG_SERVER_HOST
#error "CONFIG_SERVER_HOST is set by the build from the ConfigServerHost setting"
#endif

namespace {

const DWORD kOpenUrlFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_BINARY;
const DWORD kReadPiece = 1024;
// The fetch thread needs little stack: WinINet calls and one body buffer on the heap.
const DWORD kFetchStackReserve = 64 * 1024;

// One fetch, run on a thread of its own while the caller waits for it up to the budget.
//
// WinINet's time-outs bound single steps at best, and a server that sends a byte now and then
// defeats them; under Wine neither those options nor closing a handle from another thread ends
// a blocked receive. So the caller stops waiting when the budget is gone, whatever the fetch is
// doing, and leaves the thread to end on its own; the job is shared by both threads and freed by
// the last one.
//
// The session and request handles are the fetch's alone: opened, used and closed on its thread,
// never handed to another. Giving up only tells the fetch to stop; it closes its handles once its
// call returns. So no call ever runs on a handle already closed, whose value WinINet may have
// handed out again to a later fetch, and giving up never waits for a call.
class ConfigFetchJob {
public:
    ConfigFetchJob(const char* url, DWORD budgetMs) : m_dwBudgetMs(budgetMs) { m_outcome.url = url; }

    // On the fetch's thread.
    void Run()
    {
        // 1. The session; every step of WinINet's own gets the budget as its limit.
        if (m_bAbandoned) return;
        const win32::UniqueInternetHandle session(
            WinInetLibrary::InternetOpenA("ZazDownload/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        if (!session) return End(ConfigFetchEnd::NoSession);
        for (DWORD option :
             {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
            DWORD limit = m_dwBudgetMs;
            WinInetLibrary::InternetSetOptionA(session.Get(), option, &limit, sizeof(limit));
        }

        // 2. The request; the answer's headers have come once it returns. Declared after the
        // session, so that it is closed first.
        if (m_bAbandoned) return;
        const win32::UniqueInternetHandle request(
            WinInetLibrary::InternetOpenUrlA(session.Get(), m_outcome.url.c_str(), nullptr, 0, kOpenUrlFlags, 0));
        if (m_bAbandoned) return;
        if (!request) return End(ConfigFetchEnd::NotOpened);

        // 3. Only a 200 answer carries a configuration.
        DWORD status = 0;
        DWORD size = sizeof(DWORD);
        DWORD index = 0;
        const BOOL haveStatus = WinInetLibrary::HttpQueryInfoW(
            request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index);
        Record([&](RemoteConfigOutcome& o) { o.status = haveStatus ? status : 0; });
        if (!haveStatus || status != 200) return End(ConfigFetchEnd::BadStatus);

        // 4. The announced length sizes the buffer; none means an empty text. The length comes
        // from the network: above the bound nothing is allocated or read.
        DWORD length = 0;
        const bool announced =
            WinInetLibrary::HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length,
                                           &size, &index) != FALSE;
        if (!announced) length = 0;
        Record([&](RemoteConfigOutcome& o) {
            o.lengthAnnounced = announced;
            o.announcedLength = length;
        });
        if (length > kMaxConfigLength) return End(ConfigFetchEnd::TooLong);

        // 5. Read what has come, until a pass delivers nothing: the end of data, a failed read,
        // or a full buffer. A read asks only for what is in, so that a server that trickles holds
        // no call for longer than its next byte, and a fetch given up stops at that byte.
        std::vector<char> buffer(length + 1, '\0');
        DWORD received = 0;
        DWORD count = 0;
        do {
            count = 0;
            DWORD available = 0;
            if (m_bAbandoned) return;
            if (!WinInetLibrary::InternetQueryDataAvailable(request.Get(), &available) || m_bAbandoned) break;
            const DWORD piece = std::min<DWORD>({length - received, available, kReadPiece});
            if (piece > 0) WinInetLibrary::InternetReadFile(request.Get(), buffer.data() + received, piece, &count);
            received += count;
            Record([&](RemoteConfigOutcome& o) { o.receivedLength = received; });
        } while (count > 0);
        if (m_bAbandoned) return;
        Record([&](RemoteConfigOutcome& o) { o.text.assign(buffer.data(), received); });
        End(ConfigFetchEnd::Received);
    }

    // On the caller's thread, once the fetch thread has ended.
    RemoteConfigOutcome Outcome()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_outcome;
    }

    // On the caller's thread, when the budget has run out: the facts so far, as failed. The fetch
    // stops at its next step.
    RemoteConfigOutcome Abandon()
    {
        m_bAbandoned = true;
        RemoteConfigOutcome outcome = Outcome();
        outcome.end = ConfigFetchEnd::OverBudget;
        outcome.text.clear();
        return outcome;
    }

private:
    template <typename Change>
    void Record(Change change)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        change(m_outcome);
    }

    void End(ConfigFetchEnd end)
    {
        Record([end](RemoteConfigOutcome& o) { o.end = end; });
    }

    const DWORD m_dwBudgetMs;
    std::atomic<bool> m_bAbandoned{false};
    std::mutex m_lock;
    RemoteConfigOutcome m_outcome;  // under the lock
};

}  // namespace

const char* ConfigFetchEndName(ConfigFetchEnd end)
{
    switch (end) {
    case ConfigFetchEnd::Received: return "received";
    case ConfigFetchEnd::NoSession: return "no internet session";
    case ConfigFetchEnd::NotOpened: return "not opened";
    case ConfigFetchEnd::BadStatus: return "status not 200";
    case ConfigFetchEnd::TooLong: return "announced length too long";
    case ConfigFetchEnd::OverBudget: return "over the time budget";
    case ConfigFetchEnd::NoThread: return "not started";
    }
    return "unknown";
}

std::string ConfigUrl()
{
    return std::string("http://") + CONFIG_SERVER_HOST + "/config2.txt";
}

namespace {

// A fetch under way on its own thread, collected once with Wait. One that is never collected is
// given up when it goes. Its thread is joined when the fetch has ended, and let go when it is
// given up while a server holds it: the thread shares in the job, and ends on its own.
class PendingFetch {
public:
    PendingFetch(const char* url, DWORD budgetMs)
        : m_dwStart(::GetTickCount()), m_dwBudgetMs(budgetMs), m_pJob(std::make_shared<ConfigFetchJob>(url, budgetMs))
    {
        std::shared_ptr<ConfigFetchJob> job = m_pJob;
        m_thread.Start([job] { job->Run(); }, kFetchStackReserve);
    }
    ~PendingFetch()
    {
        if (!m_bCollected && m_thread.IsStarted()) m_pJob->Abandon();
        m_thread.JoinOrLetGo();
    }
    PendingFetch(const PendingFetch&) = delete;
    PendingFetch& operator=(const PendingFetch&) = delete;

    // True when Wait would return at once.
    bool Ended() const
    {
        if (!m_thread.IsStarted() || ::WaitForSingleObject(m_thread.Handle(), 0) == WAIT_OBJECT_0) return true;
        return ::GetTickCount() - m_dwStart >= m_dwBudgetMs;
    }

    // Waits for the end of the fetch, at most until the budget counted from its start is gone.
    RemoteConfigOutcome Wait()
    {
        m_bCollected = true;
        RemoteConfigOutcome outcome;
        if (!m_thread.IsStarted()) {
            // Without its thread the fetch could not be bounded: the defaults stand.
            outcome = m_pJob->Outcome();
            outcome.end = ConfigFetchEnd::NoThread;
        } else {
            const DWORD elapsed = ::GetTickCount() - m_dwStart;
            const DWORD left = elapsed < m_dwBudgetMs ? m_dwBudgetMs - elapsed : 0;
            outcome = win32::AnswerSentMessagesUntilSignalled(m_thread.Handle(), left) ? m_pJob->Outcome()
                                                                                       : m_pJob->Abandon();
            m_thread.JoinOrLetGo();
        }
        outcome.elapsedMs = ::GetTickCount() - m_dwStart;
        return outcome;
    }

private:
    const DWORD m_dwStart;
    const DWORD m_dwBudgetMs;
    std::shared_ptr<ConfigFetchJob> m_pJob;
    Thread m_thread;
    bool m_bCollected = false;
};

// The fetch of the program's start, begun early and collected by LoadRemoteConfig. Only the
// window thread touches it.
std::unique_ptr<PendingFetch>& StartupFetch()
{
    static std::unique_ptr<PendingFetch> fetch;
    return fetch;
}

}  // namespace

RemoteConfigOutcome FetchConfig(const char* url, unsigned long budgetMs)
{
    return PendingFetch(url, budgetMs).Wait();
}

void StartRemoteConfigFetch()
{
    if (!StartupFetch()) StartupFetch().reset(new PendingFetch(ConfigUrl().c_str(), kConfigFetchBudgetMs));
}

bool RemoteConfigFetchEnded()
{
    return !StartupFetch() || StartupFetch()->Ended();
}

RemoteConfigOutcome LoadRemoteConfig(bool& showCoupon, float& uninstallPrice)
{
    StartRemoteConfigFetch();
    std::unique_ptr<PendingFetch> fetch = std::move(StartupFetch());
    RemoteConfigOutcome outcome = fetch->Wait();
    ApplyConfigText(outcome.text.c_str(), showCoupon, uninstallPrice);
    outcome.showCoupon = showCoupon;
    outcome.uninstallPrice = uninstallPrice;
    return outcome;
}
