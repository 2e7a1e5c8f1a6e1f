// Fetching the remote configuration over WinINet and applying it to the offer settings.
// Every failure is absorbed: the settings then stay as they were. The whole fetch is bounded in
// time, and what happened is handed back as plain data.
#pragma once

#include <string>

// Largest body the program accepts. The configuration is a few lines; a server that announces
// more is broken or hostile, and its answer is ignored rather than sized into memory.
constexpr unsigned long kMaxConfigLength = 64 * 1024;

// The whole fetch (connection, request, every read) ends within this many milliseconds; past it
// the fetch counts as failed. The main window appears without waiting for it; a choice that needs
// the answer waits for what is left of the budget.
constexpr unsigned long kConfigFetchBudgetMs = 3000;

// How a fetch ended. Only Received carries a text; every other end leaves the defaults.
enum class ConfigFetchEnd {
    Received,    // status 200 and the body read (empty without a Content-Length)
    NoSession,   // InternetOpenA failed
    NotOpened,   // the URL could not be opened: no network, name not resolved, refused
    BadStatus,   // no status, or a status other than 200
    TooLong,     // the announced length is above kMaxConfigLength
    OverBudget,  // the budget ran out before the fetch ended
    NoThread,    // the fetch could not be started
};

// Short English name of the end, for records ("received", "over budget", ...).
const char* ConfigFetchEndName(ConfigFetchEnd end);

// The facts of one fetch, and of applying it when LoadRemoteConfig did.
struct RemoteConfigOutcome {
    std::string url;
    ConfigFetchEnd end = ConfigFetchEnd::NotOpened;
    unsigned long status = 0;      // HTTP status; 0 when none was read
    bool lengthAnnounced = false;  // a Content-Length header came
    unsigned long announcedLength = 0;
    unsigned long receivedLength = 0;  // bytes of body read
    unsigned long elapsedMs = 0;       // from the start of the fetch to its end or to the budget
    std::string text;                  // the body; empty unless end is Received
    bool showCoupon = false;           // the settings after applying (LoadRemoteConfig only)
    float uninstallPrice = 0.0f;
};

// "http://" + the build setting ConfigServerHost + "/config2.txt".
std::string ConfigUrl();

// Downloads url (no cache read or write) within budgetMs and returns what happened. The text holds
// at most the announced Content-Length bytes; it is empty unless the server answered 200 with an
// acceptable length inside the budget.
RemoteConfigOutcome FetchConfig(const char* url, unsigned long budgetMs = kConfigFetchBudgetMs);

// Starts fetching ConfigUrl() at once, so that the fetch runs while the main window is being
// built; the budget counts from here. Does nothing while such a fetch waits to be collected.
// Window thread only.
void StartRemoteConfigFetch();

// True once the fetch StartRemoteConfigFetch began has ended or spent its budget, so that
// LoadRemoteConfig returns at once; also when none was begun. Window thread only.
bool RemoteConfigFetchEnded();

// Collects the fetch StartRemoteConfigFetch began (or fetches ConfigUrl() now when none was begun)
// and applies the text to the two settings, which keep their values on failure. The outcome
// carries the settings as they are afterwards. Window thread only.
RemoteConfigOutcome LoadRemoteConfig(bool& showCoupon, float& uninstallPrice);
