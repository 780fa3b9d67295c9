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
    bool tls = false;  // exactly when the port is 443, whatever the scheme
};

// InternetCanonicalizeUrlW (browser mode), then InternetCrackUrlW for host, path and port.
bool CrackUrl(const std::wstring& url, CrackedUrl* out);

// The request header block, one CR LF ended line per header, in a fixed order.
// post adds "appid: " and "id: " (when not empty) and the JSON content type.
std::wstring BuildHeaders(const std::wstring& host, const std::wstring& user_agent, bool post,
                          const std::wstring& app_id, const std::wstring& id);

struct PostOutcome {
    DWORD status = 0;
    std::wstring response;
};

// GET over WinINet: true when HttpSendRequestW succeeds (within the send and receive
// timeouts).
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
