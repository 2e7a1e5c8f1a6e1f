// The configuration fetch over the real WinINet against the test HTTP server on 127.0.0.1, its time
// budget against servers that hold it, and the text rules under a locale whose decimal separator
// is a comma.
#include "offer/RemoteConfig.h"
#include "offer/RemoteConfigFetch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Set by the build: the fixture server's address and the file it serves as /config2.txt.
const std::string kServer = "http://127.0.0.1:" OFFER_TEST_SERVER_PORT;
const char* const kConfigFile = OFFER_TEST_CONFIG_FILE;
// Nothing listens here: connections are refused.
const std::string kClosedServer = "http://127.0.0.1:" OFFER_TEST_CLOSED_PORT;

const char kConfig[] = "[config]\nshowcoupon=1\nuninstprice=19.9\n[configEnd]\n";

void WriteConfigFile(const char* text)
{
    FILE* file = std::fopen(kConfigFile, "wb");
    ASSERT_NE(file, nullptr) << kConfigFile;
    std::fwrite(text, 1, std::strlen(text), file);
    std::fclose(file);
}

// The pipeline of the program's start: fetch, then apply to the defaults false / 0.0.
struct Applied {
    bool showCoupon = false;
    float price = 0.0f;
};
Applied ApplyFetched(const std::string& text)
{
    Applied applied;
    ApplyConfigText(text.c_str(), applied.showCoupon, applied.price);
    return applied;
}

TEST(RemoteConfigFetch, AnswersOfTheServer)
{
    struct Case {
        const char* name;
        std::string url;
        std::string expectedText;
        bool showCoupon;
        float price;
    };
    const std::string config = kConfig;
    const std::string padded = config + std::string(100 - config.size(), '#');
    const Case cases[] = {
        {"exact length", kServer + "/exact", config, true, 19.9f},
        {"status 404 with a body", kServer + "/status/404", "", false, 0.0f},
        {"status 500 with a body", kServer + "/status/500", "", false, 0.0f},
        {"status 201 is not 200", kServer + "/status/201", "", false, 0.0f},
        {"no Content-Length", kServer + "/no-length", "", false, 0.0f},
        {"fewer bytes than announced", kServer + "/short", config, true, 19.9f},
        {"more bytes than announced", kServer + "/long", padded.substr(0, 10), false, 0.0f},
        {"unknown path", kServer + "/nothing-here", "", false, 0.0f},
        {"connection refused", kClosedServer + "/config2.txt", "", false, 0.0f},
        {"not a URL", "config2.txt", "", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = FetchConfig(c.url.c_str()).text;
        EXPECT_EQ(text, c.expectedText);
        Applied applied = ApplyFetched(text);
        EXPECT_EQ(applied.showCoupon, c.showCoupon);
        EXPECT_EQ(applied.price, c.price);
    }
}

TEST(RemoteConfigFetch, AnnouncedLengthIsBounded)
{
    struct Case {
        const char* name;
        std::string path;
        size_t expectedSize;
        bool showCoupon;
    };
    const Case cases[] = {
        {"a few bytes", "/bytes/60", 60, true},
        {"several pieces of 1024", "/bytes/5000", 5000, true},
        {"exactly the bound", "/bytes/" + std::to_string(kMaxConfigLength), kMaxConfigLength, true},
        {"one byte over the bound", "/bytes/" + std::to_string(kMaxConfigLength + 1), 0, false},
        {"four gigabytes announced", "/huge", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = FetchConfig((kServer + c.path).c_str()).text;
        EXPECT_EQ(text.size(), c.expectedSize);
        if (c.expectedSize > 0) {
            EXPECT_EQ(text.compare(0, std::strlen(kConfig), kConfig), 0);
            EXPECT_EQ(text.find_first_not_of('#', std::strlen(kConfig)), std::string::npos);
        }
        EXPECT_EQ(ApplyFetched(text).showCoupon, c.showCoupon);
    }
}

TEST(RemoteConfigFetch, ConfigFileIsReadOnEveryRequest)
{
    struct Case {
        const char* name;
        const char* file;  // null: no file, the server answers 404
        bool showCoupon;
        float price;
    };
    const Case cases[] = {
        {"offer on", "[config]\r\nshowcoupon=1\r\nuninstprice=29.9\r\n[configEnd]\r\n", true, 29.9f},
        {"offer off", "[config]\nshowcoupon=0\nuninstprice=29.9\n[configEnd]\n", false, 29.9f},
        {"no section", "showcoupon=1\n", false, 0.0f},
        {"empty file", "", false, 0.0f},
        {"file missing", nullptr, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) {
            WriteConfigFile(c.file);
        } else {
            std::remove(kConfigFile);
        }
        std::string text = FetchConfig((kServer + "/config2.txt").c_str()).text;
        EXPECT_EQ(text, c.file ? c.file : "");
        Applied applied = ApplyFetched(text);
        EXPECT_EQ(applied.showCoupon, c.showCoupon);
        EXPECT_EQ(applied.price, c.price);
    }
    std::remove(kConfigFile);
}

TEST(RemoteConfigFetch, OutcomeRecordsWhatHappened)
{
    struct Case {
        const char* name;
        std::string url;
        ConfigFetchEnd end;
        unsigned long status;
        bool lengthAnnounced;
        unsigned long announced;
        unsigned long received;
    };
    const unsigned long configLength = static_cast<unsigned long>(std::strlen(kConfig));
    const Case cases[] = {
        {"exact length", kServer + "/exact", ConfigFetchEnd::Received, 200, true, configLength, configLength},
        {"fewer bytes than announced", kServer + "/short", ConfigFetchEnd::Received, 200, true, 100, configLength},
        {"no Content-Length", kServer + "/no-length", ConfigFetchEnd::Received, 200, false, 0, 0},
        {"status 404", kServer + "/status/404", ConfigFetchEnd::BadStatus, 404, false, 0, 0},
        {"four gigabytes announced", kServer + "/huge", ConfigFetchEnd::TooLong, 200, true, 4000000000ul, 0},
        {"connection refused", kClosedServer + "/config2.txt", ConfigFetchEnd::NotOpened, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteConfigOutcome outcome = FetchConfig(c.url.c_str());
        EXPECT_EQ(outcome.url, c.url);
        EXPECT_STREQ(ConfigFetchEndName(outcome.end), ConfigFetchEndName(c.end));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.lengthAnnounced, c.lengthAnnounced);
        EXPECT_EQ(outcome.announcedLength, c.announced);
        EXPECT_EQ(outcome.receivedLength, c.received);
        EXPECT_EQ(outcome.text.size(), c.end == ConfigFetchEnd::Received ? c.received : 0u);
        EXPECT_LT(outcome.elapsedMs, kConfigFetchBudgetMs);
    }
}

TEST(RemoteConfigFetch, ServersThatHoldTheFetchMeetTheBudget)
{
    // The budget is measured around the call, as the main window waits for it, with a second for
    // the clock's granularity and a busy machine's scheduler: the servers below hold the fetch for
    // a minute or for ever, so that still tells a bounded fetch from one that is not.
    const DWORD kSlack = 1000;
    struct Case {
        const char* name;
        std::string url;
        ConfigFetchEnd end;
        bool showCoupon;
    };
    const Case cases[] = {
        {"accepts and never answers", kServer + "/silent", ConfigFetchEnd::OverBudget, false},
        {"headers, then a byte a second", kServer + "/trickle", ConfigFetchEnd::OverBudget, false},
        {"slow but inside the budget", kServer + "/slow/1500", ConfigFetchEnd::Received, true},
        {"nothing listens", kClosedServer + "/config2.txt", ConfigFetchEnd::NotOpened, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD start = GetTickCount();
        RemoteConfigOutcome outcome = FetchConfig(c.url.c_str());
        DWORD elapsed = GetTickCount() - start;
        EXPECT_LE(elapsed, kConfigFetchBudgetMs + kSlack);
        EXPECT_STREQ(ConfigFetchEndName(outcome.end), ConfigFetchEndName(c.end));
        EXPECT_EQ(ApplyFetched(outcome.text).showCoupon, c.showCoupon);
        if (c.end == ConfigFetchEnd::OverBudget) {
            EXPECT_TRUE(outcome.text.empty());
            EXPECT_GE(outcome.elapsedMs, kConfigFetchBudgetMs);
        }
    }
    // The trickling answer had begun: its headers were read before the budget ran out.
    RemoteConfigOutcome trickle = FetchConfig((kServer + "/trickle").c_str(), 1500);
    EXPECT_EQ(trickle.status, 200u);
    EXPECT_TRUE(trickle.lengthAnnounced);
    EXPECT_EQ(trickle.announcedLength, std::strlen(kConfig));
    EXPECT_LT(trickle.receivedLength, trickle.announcedLength);
}

TEST(RemoteConfigFetch, FetchesGivenUpDisturbNoLaterFetch)
{
    // Fetches given up while their servers hold them, their threads still inside a call on their
    // handles, and every later fetch beside them gets its own server's answer: no thread of a
    // fetch given up goes on with a handle that a later fetch now holds under the same value.
    const std::string config = kConfig;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (const char* held : {"/trickle", "/silent"}) {
            RemoteConfigOutcome given = FetchConfig((kServer + held).c_str(), 200);
            EXPECT_STREQ(ConfigFetchEndName(given.end), ConfigFetchEndName(ConfigFetchEnd::OverBudget)) << held;
            EXPECT_TRUE(given.text.empty());
        }
        for (int i = 0; i < 4; ++i) {
            RemoteConfigOutcome answered = FetchConfig((kServer + "/exact").c_str());
            EXPECT_STREQ(ConfigFetchEndName(answered.end), ConfigFetchEndName(ConfigFetchEnd::Received));
            EXPECT_EQ(answered.status, 200u);
            EXPECT_EQ(answered.text, config);
            RemoteConfigOutcome refused = FetchConfig((kServer + "/status/404").c_str());
            EXPECT_STREQ(ConfigFetchEndName(refused.end), ConfigFetchEndName(ConfigFetchEnd::BadStatus));
            EXPECT_EQ(refused.status, 404u);
            // A second apart, so that the trickling servers send a byte to the threads given up.
            Sleep(250);
        }
    }
}

TEST(RemoteConfigFetch, StartupFetchBegunEarlyIsCollectedOnce)
{
    // Nothing listens on the configured port while these tests run: each fetch ends at once.
    StartRemoteConfigFetch();
    const DWORD started = GetTickCount();
    Sleep(300);
    const DWORD collecting = GetTickCount();
    bool showCoupon = false;
    float price = 0.0f;
    RemoteConfigOutcome early = LoadRemoteConfig(showCoupon, price);
    EXPECT_EQ(early.url, ConfigUrl());
    EXPECT_STREQ(ConfigFetchEndName(early.end), ConfigFetchEndName(ConfigFetchEnd::NotOpened));
    // Its time counts from its start, not from its collection.
    EXPECT_GE(early.elapsedMs, collecting - started);
    // Collected once: the next load fetches anew, and its time lies inside the call.
    const DWORD before = GetTickCount();
    RemoteConfigOutcome again = LoadRemoteConfig(showCoupon, price);
    EXPECT_LE(again.elapsedMs, GetTickCount() - before);
    EXPECT_FALSE(showCoupon);
}

// A window of this thread that counts the messages another thread sends it, and tells whether each
// was answered while a fetch was under way.
struct SentMessageCounter {
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP + 7) {
            ++(g_bFetching ? g_answeredDuringFetch : g_answeredAfter);
            return 1;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Sends to `window` until `stop` is set; each send waits for its answer.
    static DWORD WINAPI Sender(void* parameter)
    {
        auto* self = static_cast<SentMessageCounter*>(parameter);
        while (InterlockedCompareExchange(&self->stop, 0, 0) == 0) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(self->window, WM_APP + 7, 0, 0, SMTO_NORMAL, 20000, &answer);
        }
        return 0;
    }
    HWND window = nullptr;
    volatile LONG stop = 0;
    static bool g_bFetching;
    static int g_answeredDuringFetch;
    static int g_answeredAfter;
};
bool SentMessageCounter::g_bFetching = false;
int SentMessageCounter::g_answeredDuringFetch = 0;
int SentMessageCounter::g_answeredAfter = 0;

TEST(RemoteConfigFetch, TheWaitingThreadAnswersSentMessages)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &SentMessageCounter::Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SentMessageCounter";
    RegisterClassW(&wc);
    HWND window =
        CreateWindowW(L"SentMessageCounter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    const DWORD kBudget = 1500;
    struct Case {
        const char* name;
        std::string path;
        ConfigFetchEnd end;
    };
    const Case cases[] = {
        {"an answer inside the budget", "/slow/500", ConfigFetchEnd::Received},
        {"a server that never answers", "/silent", ConfigFetchEnd::OverBudget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentMessageCounter::g_answeredDuringFetch = 0;
        SentMessageCounter::g_answeredAfter = 0;
        // Another thread sends for as long as the fetch runs, as a screen reader asks again and
        // again.
        SentMessageCounter counter;
        counter.window = window;
        HANDLE sender = CreateThread(nullptr, 0, &SentMessageCounter::Sender, &counter, 0, nullptr);
        ASSERT_NE(sender, nullptr);

        SentMessageCounter::g_bFetching = true;
        RemoteConfigOutcome outcome = FetchConfig((kServer + c.path).c_str(), kBudget);
        SentMessageCounter::g_bFetching = false;
        const int during = SentMessageCounter::g_answeredDuringFetch;

        InterlockedExchange(&counter.stop, 1);
        // The sender may be waiting for one last answer: give it, until the thread has ended.
        while (MsgWaitForMultipleObjects(1, &sender, FALSE, 20000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        CloseHandle(sender);

        EXPECT_STREQ(ConfigFetchEndName(outcome.end), ConfigFetchEndName(c.end));
        // Answered again and again while the fetch ran, not once it had ended.
        EXPECT_GT(during, 1);
        EXPECT_LE(SentMessageCounter::g_answeredAfter, 1);
        // The messages did not stretch the budget: it counts from the fetch's start.
        EXPECT_LT(outcome.elapsedMs, 2 * kBudget);
    }
    DestroyWindow(window);
}

TEST(RemoteConfigFetch, UrlNamesTheConfiguredServer)
{
    EXPECT_EQ(ConfigUrl(), "http://" OFFER_TEST_CONFIGURED_HOST "/config2.txt");
}

TEST(RemoteConfigText, DecimalPointWhateverTheLocale)
{
    // German uses a comma; the price must still be read with a point.
    ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    bool showCoupon = false;
    float price = 0.0f;
    ApplyConfigText("[config]\nuninstprice=19.9\n", showCoupon, price);
    float commaPrice = 0.0f;
    ApplyConfigText("[config]\nuninstprice=19,9\n", showCoupon, commaPrice);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(price, 19.9f);
    EXPECT_EQ(commaPrice, 19.0f);
}

}  // namespace
