// Fetching the remote configuration over WinINet: one GET, status 200 only, body sized from
// Content-Length and read in pieces of at most 1024 bytes, all within a fixed time budget.
#include "offer/RemoteConfigFetch.h"

#include "base/WinInetLibrary.h"
#include "toolkit/win32/MessageLoop.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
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
// WinINet's time-out options bound single steps at best, and a server that sends a byte now and
// then defeats them; under Wine neither those options nor closing a handle from another thread
// ends a blocked receive. So the caller stops waiting when the budget is gone, whatever the
// fetch is doing: it closes the handles (which cancels the blocked call on Windows) and leaves
// the thread to end on its own. The job is shared by both threads and freed by the last one.
// Each handle is closed exactly once, under the lock: by the fetch when it ends, or by the caller
// when it gives up. The fetch takes a handle from its slot, under the lock, for every call it
// makes, and stops at an empty slot: a value already closed, which WinINet may have handed out
// again since, is never used.
class ConfigFetchJob {
public:
    ConfigFetchJob(const char* url, DWORD budgetMs) : m_dwBudgetMs(budgetMs) { m_outcome.url = url; }

    static DWORD WINAPI ThreadMain(void* parameter)
    {
        std::unique_ptr<std::shared_ptr<ConfigFetchJob>> job(static_cast<std::shared_ptr<ConfigFetchJob>*>(parameter));
        (*job)->Run();
        return 0;
    }

    // On the caller's thread, once the fetch thread has ended.
    RemoteConfigOutcome Outcome()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_outcome;
    }

    // On the caller's thread, when the budget has run out: the facts so far, as failed.
    RemoteConfigOutcome Abandon()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bAbandoned = true;
        CloseHandlesLocked();
        RemoteConfigOutcome outcome = m_outcome;
        outcome.end = ConfigFetchEnd::OverBudget;
        outcome.text.clear();
        return outcome;
    }

private:
    void Run()
    {
        // 1. The session; every step of WinINet's own gets the budget as its limit.
        HINTERNET opened =
            WinInetLibrary::InternetOpenA("ZazDownload/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        if (!Keep(m_hSession, opened)) return;
        if (!opened) return End(ConfigFetchEnd::NoSession);
        for (DWORD option :
             {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
            HINTERNET session = Take(m_hSession);
            if (!session) return;
            DWORD limit = m_dwBudgetMs;
            WinInetLibrary::InternetSetOptionA(session, option, &limit, sizeof(limit));
        }

        // 2. The request; the answer's headers have come once it returns.
        HINTERNET session = Take(m_hSession);
        if (!session) return;
        opened = WinInetLibrary::InternetOpenUrlA(session, m_outcome.url.c_str(), nullptr, 0, kOpenUrlFlags, 0);
        if (!Keep(m_hRequest, opened)) return;
        if (!opened) return End(ConfigFetchEnd::NotOpened);

        // 3. Only a 200 answer carries a configuration.
        HINTERNET request = Take(m_hRequest);
        if (!request) return;
        DWORD status = 0;
        DWORD size = sizeof(DWORD);
        DWORD index = 0;
        BOOL haveStatus = WinInetLibrary::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                                         &status, &size, &index);
        Record([&](RemoteConfigOutcome& o) { o.status = haveStatus ? status : 0; });
        if (!haveStatus || status != 200) return End(ConfigFetchEnd::BadStatus);

        // 4. The announced length sizes the buffer; none means an empty text. The length comes
        // from the network: above the bound nothing is allocated or read.
        request = Take(m_hRequest);
        if (!request) return;
        DWORD length = 0;
        bool announced = WinInetLibrary::HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                                                        &length, &size, &index) != FALSE;
        if (!announced) length = 0;
        Record([&](RemoteConfigOutcome& o) {
            o.lengthAnnounced = announced;
            o.announcedLength = length;
        });
        if (length > kMaxConfigLength) return End(ConfigFetchEnd::TooLong);

        // 5. Read until a pass delivers nothing: the end of data, a failed read, or a full buffer.
        std::vector<char> buffer(length + 1, '\0');
        DWORD received = 0;
        DWORD count = 0;
        do {
            count = 0;
            ::Sleep(0);
            request = Take(m_hRequest);
            if (!request) return;
            WinInetLibrary::InternetReadFile(request, buffer.data() + received,
                                             std::min<DWORD>(length - received, kReadPiece), &count);
            received += count;
            Record([&](RemoteConfigOutcome& o) { o.receivedLength = received; });
        } while (count > 0);
        Record([&](RemoteConfigOutcome& o) { o.text.assign(buffer.data(), received); });
        End(ConfigFetchEnd::Received);
    }

    // Stores a handle just opened, unless the caller has given up meanwhile: then it is closed at
    // once and the fetch stops.
    bool Keep(win32::UniqueInternetHandle& slot, HINTERNET handle)
    {
        win32::UniqueInternetHandle opened(handle);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bAbandoned) return false;
        slot = std::move(opened);
        return true;
    }

    // The handle for the next call; null once the caller has given up and closed it.
    HINTERNET Take(const win32::UniqueInternetHandle& slot)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return slot.Get();
    }

    template <typename Change>
    void Record(Change change)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        change(m_outcome);
    }

    void End(ConfigFetchEnd end)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcome.end = end;
        CloseHandlesLocked();
    }

    // The request first, then its session.
    void CloseHandlesLocked()
    {
        m_hRequest.Reset();
        m_hSession.Reset();
    }

    const DWORD m_dwBudgetMs;
    std::mutex m_lock;
    bool m_bAbandoned = false;               // under the lock
    win32::UniqueInternetHandle m_hSession;  // under the lock
    win32::UniqueInternetHandle m_hRequest;  // under the lock
    RemoteConfigOutcome m_outcome;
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
// given up when it goes.
class PendingFetch {
public:
    PendingFetch(const char* url, DWORD budgetMs)
        : m_dwStart(::GetTickCount()), m_dwBudgetMs(budgetMs), m_pJob(std::make_shared<ConfigFetchJob>(url, budgetMs))
    {
        auto* ticket = new (std::nothrow) std::shared_ptr<ConfigFetchJob>(m_pJob);
        if (ticket == nullptr) return;
        m_thread.Reset(::CreateThread(nullptr, kFetchStackReserve, &ConfigFetchJob::ThreadMain, ticket,
                                      STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
        if (!m_thread) delete ticket;
    }
    ~PendingFetch()
    {
        if (!m_bCollected && m_thread) m_pJob->Abandon();
    }
    PendingFetch(const PendingFetch&) = delete;
    PendingFetch& operator=(const PendingFetch&) = delete;

    // True when Wait would return at once.
    bool Ended() const
    {
        if (!m_thread || ::WaitForSingleObject(m_thread.Get(), 0) == WAIT_OBJECT_0) return true;
        return ::GetTickCount() - m_dwStart >= m_dwBudgetMs;
    }

    // Waits for the end of the fetch, at most until the budget counted from its start is gone.
    RemoteConfigOutcome Wait()
    {
        m_bCollected = true;
        RemoteConfigOutcome outcome;
        if (!m_thread) {
            // Without its thread the fetch could not be bounded: the defaults stand.
            outcome = m_pJob->Outcome();
            outcome.end = ConfigFetchEnd::NoThread;
        } else {
            const DWORD elapsed = ::GetTickCount() - m_dwStart;
            const DWORD left = elapsed < m_dwBudgetMs ? m_dwBudgetMs - elapsed : 0;
            outcome =
                win32::AnswerSentMessagesUntilSignalled(m_thread.Get(), left) ? m_pJob->Outcome() : m_pJob->Abandon();
        }
        outcome.elapsedMs = ::GetTickCount() - m_dwStart;
        return outcome;
    }

private:
    const DWORD m_dwStart;
    const DWORD m_dwBudgetMs;
    std::shared_ptr<ConfigFetchJob> m_pJob;
    win32::UniqueKernelHandle m_thread;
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
