// GET, and POST on Windows 10 and later, over WinINet.
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "http_request.h"

namespace velloc {
namespace {

constexpr size_t kLocationChars = 2084;

// Closes the request, connection and session handles in that order.
struct InetHandles {
    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    ~InetHandles()
    {
        if (request) InternetCloseHandle(request);
        if (connection) InternetCloseHandle(connection);
        if (session) InternetCloseHandle(session);
    }
};

// Fills h step by step. On false the session may already be open; it stays in h, and the caller's
// InetHandles closes it.
bool OpenAndConnect(const CrackedUrl& url, InetHandles* h)
{
    h->session = InternetOpenW(kWinInetUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (h->session == nullptr) return false;
    h->connection =
        InternetConnectW(h->session, url.host.c_str(), url.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    return h->connection != nullptr;
}

// Reads the response body; false when a query or read fails or when a Content-Length was
// given and a different number of bytes arrived.
bool ReadBody(HINTERNET request, std::string* bytes)
{
    bytes->clear();
    wchar_t length_text[32] = {};  // 64 bytes
    DWORD length_size = sizeof length_text;
    bool have_length = false;
    unsigned long long expected = 0;
    // Without a Content-Length, as in a chunked answer, have_length stays false and a body of any
    // length is accepted at the end.
    if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, length_text, &length_size, nullptr)) {
        have_length = true;
        expected = wcstoull(length_text, nullptr, 10);
        // Reserves only below 2^26 (67108864) bytes, so that a huge announced length does not
        // cause a huge allocation up front. Larger bodies are still read, growing as they come.
        if (expected < (1ull << 26)) bytes->reserve(static_cast<size_t>(expected));
    }
    while (true) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0)) return false;
        if (available == 0) break;
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!InternetReadFile(request, &chunk[0], available, &read)) return false;
        if (read == 0) break;
        // Appends the count really read; the rest of chunk is only its zero filling.
        bytes->append(chunk.data(), read);
    }
    // Catches the loop ending early: with 500 bytes announced and 300 received the result is
    // false, while the same 300 bytes without a Content-Length give true.
    return !have_length || bytes->size() == expected;
}

// Send and receive timeouts of a request; warn says when a failure to set one is told on
// the standard error stream.
void SetRequestTimeouts(HINTERNET request, DWORD timeout_ms, bool warn)
{
    // The option call takes a pointer to a non-const value, hence the local copy. The two options
    // are set independently, so a failure of the first does not keep the second from being tried.
    DWORD timeout = timeout_ms;
    if (!InternetSetOptionW(request, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout) && warn) {
        std::fputs("Could not unset send timeout, continuing...\n", stderr);
    }
    if (!InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout) && warn) {
        std::fputs("Could not unset receive timeout, continuing...\n", stderr);
    }
}

// After a request sent without following redirects: the URL its redirect leads to, or
// false when the answer is no redirect.
bool RedirectTarget(HINTERNET request, const std::wstring& from, std::wstring* to)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        !IsRedirectStatus(status)) {
        return false;
    }
    std::wstring location(kLocationChars, L'\0');
    DWORD location_size = static_cast<DWORD>(location.size() * sizeof(wchar_t));
    if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, &location[0], &location_size, nullptr)) return false;
    location.resize(location_size / sizeof(wchar_t));
    return ResolveRedirect(from, location, to);
}

}  // namespace

bool HttpGetWinInet(const std::wstring& url_text, DWORD timeout_ms)
{
    std::wstring next = url_text;
    for (int redirects = 0;; ++redirects) {
        CrackedUrl url;
        if (!CrackUrl(next, &url)) return false;
        // Only the first request may be in clear: a redirect from TLS leads to TLS or nowhere.
        if (redirects > 0 && !url.tls) return false;
        const std::wstring headers = BuildHeaders(url.host, kWinInetUserAgent, false, L"", L"");
        InetHandles h;
        if (!OpenAndConnect(url, &h)) return false;
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_UI;
        if (url.tls) {
            // Redirects are followed here rather than by the stack: not every WinINet refuses
            // one from TLS to plain http (Wine's follows it in clear, whatever the flags say).
            flags |= INTERNET_FLAG_SECURE | INTERNET_FLAG_CACHE_IF_NET_FAIL | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS |
                     INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_CACHE_ASYNC | INTERNET_FLAG_NO_AUTO_REDIRECT;
        }
        h.request = HttpOpenRequestW(h.connection, L"GET", url.path.c_str(), nullptr, nullptr, nullptr, flags, 0);
        if (h.request == nullptr) return false;
        // Without a limit a server that accepts and never answers would hold the installer for
        // good (Wine's WinINet waits forever); the GET gets the POST's limits.
        SetRequestTimeouts(h.request, timeout_ms, false);
        if (!HttpSendRequestW(h.request, headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0)) {
            return false;
        }
        std::wstring target;
        if (!url.tls || !RedirectTarget(h.request, next, &target)) return true;
        if (redirects == kMaxTlsRedirects) return false;
        next = target;
    }
}

// Stricter than the WinHTTP variant: true needs status 200 and a complete body, so a 204 gives
// false. The status stays in outcome on failure, which lets the caller tell a refusal from no
// answer (0).
bool HttpPostWinInet(const std::wstring& app_id, const std::wstring& id, const std::wstring& url_text,
                     const std::wstring& body, DWORD timeout_ms, PostOutcome* outcome)
{
    outcome->status = 0;
    outcome->response.clear();
    CrackedUrl url;
    if (!CrackUrl(url_text, &url)) return false;
    const std::wstring headers = BuildHeaders(url.host, kWinInetUserAgent, true, app_id, id);
    InetHandles h;
    if (!OpenAndConnect(url, &h)) return false;
    DWORD flags = INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
    // The port alone does not turn on TLS; this flag does.
    if (url.tls) flags |= INTERNET_FLAG_SECURE;
    h.request = HttpOpenRequestW(h.connection, L"POST", url.path.c_str(), nullptr, nullptr, nullptr, flags, 0);
    if (h.request == nullptr) return false;

    // Has to stand between opening and sending, because the limits belong to this request handle
    // and must hold during the send.
    SetRequestTimeouts(h.request, timeout_ms, true);

    BOOL sent;
    // An empty body is sent as a null pointer with length 0. Otherwise utf8 lives only in this
    // block, which suffices because the send is synchronous.
    if (!body.empty()) {
        std::string utf8 = ToUtf8(body);
        sent = HttpSendRequestW(h.request, headers.c_str(), static_cast<DWORD>(headers.size()), &utf8[0],
                                static_cast<DWORD>(utf8.size()));
    } else {
        sent = HttpSendRequestW(h.request, headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0);
    }
    if (!sent) return false;

    // Room for exactly three digits and the terminator. A longer text makes the query fail, and
    // the function returns false with status 0.
    wchar_t status_text[4] = {};  // 8 bytes
    DWORD status_size = sizeof status_text;
    if (!HttpQueryInfoW(h.request, HTTP_QUERY_STATUS_CODE, status_text, &status_size, nullptr)) {
        return false;
    }
    outcome->status = static_cast<DWORD>(wcstoul(status_text, nullptr, 10));
    std::string bytes;
    const bool body_read = ReadBody(h.request, &bytes);
    // Set for other status codes as well: a complete body sent with a 500 is available to the
    // caller although the result is false.
    if (body_read) outcome->response = FromUtf8(bytes);
    return outcome->status == 200 && body_read;
}

}  // namespace velloc
