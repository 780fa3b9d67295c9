// POST before Windows 10, over WinHTTP.
#include <windows.h>
#include <winhttp.h>

#include <cwchar>
#include <string>
#include <vector>

#include "http_request.h"

namespace velloc {
namespace {

struct HttpHandles {
    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    // Every return taken after an HttpHandles object exists ends here, so the early returns below
    // need no cleanup of their own. The order runs from child to parent: request, connection,
    // session.
    ~HttpHandles()
    {
        if (request) WinHttpCloseHandle(request);
        if (connection) WinHttpCloseHandle(connection);
        if (session) WinHttpCloseHandle(session);
    }
};

// Starting size only, not a limit on the response; the read loop enlarges the buffer when more is
// waiting.
constexpr DWORD kReadBufferBytes = 40960;

}  // namespace

// True means that an answer other than 404 arrived, not that the server accepted the request: a
// 500 also returns true, so the caller has to look at outcome->status. Status stays 0 when no
// status code could be read.
bool HttpPostWinHttp(const std::wstring& app_id, const std::wstring& id, const std::wstring& url_text,
                     const std::wstring& body, DWORD timeout_ms, PostOutcome* outcome)
{
    outcome->status = 0;
    outcome->response.clear();
    CrackedUrl url;
    if (!CrackUrl(url_text, &url)) return false;
    const std::wstring headers = BuildHeaders(url.host, kWinHttpUserAgent, true, app_id, id);

    HttpHandles h;
    h.session = WinHttpOpen(kWinHttpUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
    if (h.session == nullptr) return false;
    const int timeout = static_cast<int>(timeout_ms);
    // The first value is the name resolution timeout, and 0 sets no limit there; connecting,
    // sending and receiving each get timeout_ms. Set on the session, the values pass to the
    // request opened from it.
    if (!WinHttpSetTimeouts(h.session, 0, timeout, timeout, timeout)) return false;
    // Waiting for the response headers has its own limit, which some WinHTTP implementations
    // (Wine's) leave unlimited instead of bounding it by the receive timeout: a server that
    // never answers would hold the installer forever.
    DWORD response_timeout = timeout_ms;
    WinHttpSetOption(h.session, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_timeout, sizeof response_timeout);
    if (url.tls) {
        DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        WinHttpSetOption(h.session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
    }
    h.connection = WinHttpConnect(h.session, url.host.c_str(), url.port, 0);
    if (h.connection == nullptr) return false;
    h.request = WinHttpOpenRequest(h.connection, L"POST", url.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, url.tls ? WINHTTP_FLAG_SECURE : 0);
    if (h.request == nullptr) return false;
    // ADD with REPLACE overwrites a header of the same name and adds it when there is none. The
    // length is in characters, not bytes.
    if (!WinHttpAddRequestHeaders(h.request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        return false;
    }

    std::string utf8 = ToUtf8(body);
    // Counted after the conversion, because the server is told bytes and body.size() counts wide
    // characters.
    const DWORD length = static_cast<DWORD>(utf8.size());
    LPVOID data = utf8.empty() ? WINHTTP_NO_REQUEST_DATA : static_cast<LPVOID>(&utf8[0]);
    // The total length equals the length passed here, so the whole body goes out in this call. The
    // session is synchronous (flags 0), so utf8 only has to live until the call returns.
    if (!WinHttpSendRequest(h.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length, 0)) {
        return false;
    }
    if (!WinHttpReceiveResponse(h.request, nullptr)) return false;

    wchar_t status_text[24] = {};  // 48 bytes
    DWORD status_size = sizeof status_text;
    if (WinHttpQueryHeaders(h.request, WINHTTP_QUERY_STATUS_CODE, WINHTTP_HEADER_NAME_BY_INDEX, status_text,
                            &status_size, WINHTTP_NO_HEADER_INDEX)) {
        outcome->status = static_cast<DWORD>(wcstoul(status_text, nullptr, 10));
    }
    // Leaves before the body is read: the caller sees status 404 with an empty response.
    if (outcome->status == 404) return false;

    std::vector<char> buffer(kReadBufferBytes);
    std::string bytes;
    while (true) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(h.request, &available)) {
            // Drops what was gathered, so that a failed read yields an empty response instead of a
            // partial one.
            bytes.clear();
            break;
        }
        if (available == 0) break;
        // With 50000 bytes waiting, the 40960-byte buffer grows to 50000 and keeps that size for
        // the later rounds.
        if (available > buffer.size()) buffer.assign(available, '\0');
        DWORD read = 0;
        if (!WinHttpReadData(h.request, buffer.data(), available, &read)) {
            bytes.clear();
            break;
        }
        if (read == 0) break;  // the connection closed early
        bytes.append(buffer.data(), read);
    }
    outcome->response = FromUtf8(bytes);
    return true;
}

}  // namespace velloc
