/*
 * Prepares what an HTTP POST needs and hands the request to one of two implementations, chosen by
 * the system's major version. A URL is canonicalised and split into host, path, port and a TLS
 * flag; a redirect target is first combined with the URL it came from and can then be split the
 * same way. Header text and UTF-8 conversion are built separately from plain strings. The helpers
 * keep no state between calls and report failure through false or, for the text conversions, an
 * empty string.
 */
#include "http_request.h"

#include <wininet.h>

#include <vector>

#include "win_version.h"

namespace velloc {

// Differs from the next string only in the last part of the Chrome number, 198 against 200, so
// merging the two would change what is sent.
const wchar_t kWinInetUserAgent[] =
    L"Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    L"Chrome/86.0.4240.198 Safari/537.36";
const wchar_t kWinHttpUserAgent[] =
    L"Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    L"Chrome/86.0.4240.200 Safari/537.36";

namespace {
// A first guess for canonicalising and combining, which retry with a larger buffer, but a fixed
// limit for the host and path in CrackUrl.
constexpr DWORD kUrlChars = 2084;
}

// Writes to out only after the last call that can fail, so a false return leaves it as it was.
bool CrackUrl(const std::wstring& url, CrackedUrl* out)
{
    std::vector<wchar_t> canonical(kUrlChars);
    DWORD length = kUrlChars;
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, ICU_BROWSER_MODE)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
        // On this error length holds the size required, so one retry is enough; a report of 3000
        // gives a buffer of 3001. Any other error is final.
        canonical.assign(static_cast<size_t>(length) + 1, L'\0');
        length = static_cast<DWORD>(canonical.size());
        if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, ICU_BROWSER_MODE)) {
            return false;
        }
    }
    std::vector<wchar_t> host(kUrlChars), path(kUrlChars);
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = kUrlChars;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = kUrlChars;
    if (!InternetCrackUrlW(canonical.data(), 0, 0, &parts)) return false;
    // The call has replaced the buffer sizes with the component lengths, without the terminator.
    out->host.assign(host.data(), parts.dwHostNameLength);
    out->path.assign(path.data(), parts.dwUrlPathLength);
    out->port = parts.nPort;
    out->tls = parts.nScheme == INTERNET_SCHEME_HTTPS || parts.nPort == INTERNET_DEFAULT_HTTPS_PORT;
    return true;
}

// Accepts 301, 302, 303, 307 and 308. Other 3xx codes, such as 304, are not followed as redirects.
bool IsRedirectStatus(DWORD status)
{
    switch (status) {
    case HTTP_STATUS_MOVED:
    case HTTP_STATUS_REDIRECT:
    case HTTP_STATUS_REDIRECT_METHOD:
    case HTTP_STATUS_REDIRECT_KEEP_VERB:
    case HTTP_STATUS_PERMANENT_REDIRECT: return true;
    default: return false;
    }
}

bool ResolveRedirect(const std::wstring& from, const std::wstring& location, std::wstring* to)
{
    if (location.empty()) return false;
    std::vector<wchar_t> combined(kUrlChars);
    DWORD length = kUrlChars;
    // ICU_NO_ENCODE: the URL is canonicalised again when it is cracked.
    if (!InternetCombineUrlW(from.c_str(), location.c_str(), combined.data(), &length, ICU_NO_ENCODE)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
        combined.assign(static_cast<size_t>(length) + 1, L'\0');
        length = static_cast<DWORD>(combined.size());
        if (!InternetCombineUrlW(from.c_str(), location.c_str(), combined.data(), &length, ICU_NO_ENCODE)) {
            return false;
        }
    }
    to->assign(combined.data(), length);
    return true;
}

// Every line ends in CRLF, and no blank line closes the block. The two ids are left out when empty
// and, like the content type, appear only for a POST.
std::wstring BuildHeaders(const std::wstring& host, const std::wstring& user_agent, bool post,
                          const std::wstring& app_id, const std::wstring& id)
{
    std::wstring h;
    h += L"Host: " + host + L"\r\n";
    h += L"User-Agent: " + user_agent + L"\r\n";
    h += L"Accept: */*\r\n";
    h += L"Accept-Language: zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3\r\n";
    h += L"Pragma: no-cache\r\n";
    h += L"Accept-Language: zh-cn\r\n";
    h += L"Connection: Keep-Alive\r\n";
    if (post) {
        if (!app_id.empty()) h += L"appid: " + app_id + L"\r\n";
        if (!id.empty()) h += L"id: " + id + L"\r\n";
        h += L"Content-Type: application/json; charset=UTF-8\r\n";
    }
    return h;
}

bool HttpPost(const std::wstring& app_id, const std::wstring& id, const std::wstring& url, const std::wstring& body,
              DWORD timeout_ms, PostOutcome* outcome)
{
    if (IsWindows10OrLater(QueryNtVersion().major)) {
        return HttpPostWinInet(app_id, id, url, body, timeout_ms, outcome);
    }
    return HttpPostWinHttp(app_id, id, url, body, timeout_ms, outcome);
}

// Converts in two passes, the first only measuring: one "é" needs 2 bytes. Empty text returns
// early because the API rejects a zero length.
std::string ToUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The explicit length keeps a terminator out of the result, and embedded nulls survive. Without a
// strict flag, malformed bytes do not make the conversion fail.
std::wstring FromUtf8(const std::string& bytes)
{
    if (bytes.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
    return out;
}

}  // namespace velloc
