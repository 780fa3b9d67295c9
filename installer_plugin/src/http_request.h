// HTTP requests: URL cracking, the header block, and the transports.
#pragma once

#include <windows.h>

#include <string>

namespace velloc {

extern const wchar_t kWinInetUserAgent[];
extern const wchar_t kWinHttpUserAgent[];

struct CrackedUrl {
    std::wstring host;
    std::wstring path;
    unsigned short port = 0;
    bool tls = false;  // the scheme is https or the port is 443 (with the scheme http too)
};

// InternetCanonicalizeUrlW (browser mode), then InternetCrackUrlW for host, path and port.
bool CrackUrl(const std::wstring& url, CrackedUrl* out);

// The statuses a redirect is followed for: 301, 302, 303, 307 and 308.
bool IsRedirectStatus(DWORD status);

// Where a redirect from `from` with the Location header `location` (absolute, or relative
// to `from`) leads; false when the two do not make a URL.
bool ResolveRedirect(const std::wstring& from, const std::wstring& location, std::wstring* to);

// The request header block, one CR LF ended line per header, in a fixed order.
// post adds "appid: " and "id: " (when not empty) and the JSON content type.
std::wstring BuildHeaders(const std::wstring& host, const std::wstring& user_agent, bool post,
                          const std::wstring& app_id, const std::wstring& id);

struct PostOutcome {
    DWORD status = 0;
    std::wstring response;
};

// GET over WinINet: true when HttpSendRequestW succeeds (within the send and receive
// timeouts). Over TLS a redirect is followed only to another TLS address (at most
// kMaxTlsRedirects of them): a redirect to plain http fails the GET before anything is sent
// there.
constexpr int kMaxTlsRedirects = 10;
bool HttpGetWinInet(const std::wstring& url, DWORD timeout_ms);

// POST over WinINet (Windows 10 and later): needs status 200 and the whole body.
bool HttpPostWinInet(const std::wstring& app_id, const std::wstring& id, const std::wstring& url,
                     const std::wstring& body, DWORD timeout_ms, PostOutcome* outcome);

// POST over WinHTTP (before Windows 10): any status but 404.
bool HttpPostWinHttp(const std::wstring& app_id, const std::wstring& id, const std::wstring& url,
                     const std::wstring& body, DWORD timeout_ms, PostOutcome* outcome);

// The POST that SendPostHttp uses: the transport chosen by the Windows major version.
bool HttpPost(const std::wstring& app_id, const std::wstring& id, const std::wstring& url, const std::wstring& body,
              DWORD timeout_ms, PostOutcome* outcome);

// Wide text to UTF-8 and back.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);

}  // namespace velloc
