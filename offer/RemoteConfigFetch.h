// Fetching the remote configuration over WinINet and applying it to the offer settings.
// Every failure is absorbed: the result is then the empty text and the settings stay as they were.
#pragma once

#include <string>

// Largest body the program accepts. The configuration is a few lines; a server that announces
// more is broken or hostile, and its answer is ignored rather than sized into memory.
constexpr unsigned long kMaxConfigLength = 64 * 1024;

// "http://" + the build setting ConfigServerHost + "/config2.txt".
std::string ConfigUrl();

// Downloads url (no cache read or write) and returns at most the announced Content-Length bytes.
// Empty when the server cannot be reached, answers anything but 200, announces no length, or
// announces more than kMaxConfigLength.
std::string FetchConfigText(const char* url);

// Fetches ConfigUrl() and applies the text to the two settings, which keep their values on failure.
void LoadRemoteConfig(bool& showCoupon, float& uninstallPrice);
