// Fetching the remote configuration over WinINet: one GET, status 200 only, body sized from
// Content-Length and read in pieces of at most 1024 bytes.
#include "RemoteConfigFetch.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <vector>

#include "RemoteConfig.h"

#ifndef CONFIG_SERVER_HOST
#error "CONFIG_SERVER_HOST is set by the build from the ConfigServerHost setting"
#endif

namespace {

// Owns one WinINet handle (session or request) and closes it once.
class UniqueInternetHandle {
public:
    explicit UniqueInternetHandle(HINTERNET handle) : m_hHandle(handle) {}
    ~UniqueInternetHandle()
    {
        if (m_hHandle) ::InternetCloseHandle(m_hHandle);
    }
    UniqueInternetHandle(const UniqueInternetHandle&) = delete;
    UniqueInternetHandle& operator=(const UniqueInternetHandle&) = delete;

    HINTERNET Get() const { return m_hHandle; }
    explicit operator bool() const { return m_hHandle != nullptr; }

private:
    HINTERNET m_hHandle;
};

const DWORD kOpenUrlFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_BINARY;
const DWORD kReadPiece = 1024;

}  // namespace

std::string ConfigUrl()
{
    return std::string("http://") + CONFIG_SERVER_HOST + "/config2.txt";
}

std::string FetchConfigText(const char* url)
{
    // 1. The session and the request; the request is declared last so it is closed first.
    UniqueInternetHandle internet(::InternetOpenA("ZazDownload/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet) return std::string();
    UniqueInternetHandle request(::InternetOpenUrlA(internet.Get(), url, nullptr, 0, kOpenUrlFlags, 0));
    if (!request) return std::string();

    // 2. Only a 200 answer carries a configuration.
    DWORD status = 0;
    DWORD size = sizeof(DWORD);
    DWORD index = 0;
    if (!::HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index) ||
        status != 200) {
        return std::string();
    }

    // 3. The announced length sizes the buffer; none means an empty text.
    DWORD length = 0;
    if (!::HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, &index)) {
        length = 0;
    }
    // The length comes from the network: above the bound nothing is allocated or read.
    if (length > kMaxConfigLength) return std::string();

    // 4. Read until a pass delivers nothing: the end of data, a failed read, or a full buffer.
    std::vector<char> buffer(length + 1, '\0');
    DWORD received = 0;
    DWORD count = 0;
    do {
        count = 0;
        ::Sleep(0);
        ::InternetReadFile(request.Get(), buffer.data() + received, std::min<DWORD>(length - received, kReadPiece), &count);
        received += count;
    } while (count > 0);
    return std::string(buffer.data(), received);
}

void LoadRemoteConfig(bool& showCoupon, float& uninstallPrice)
{
    ApplyConfigText(FetchConfigText(ConfigUrl().c_str()).c_str(), showCoupon, uninstallPrice);
}
