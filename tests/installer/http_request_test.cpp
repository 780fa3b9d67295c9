// The request header block, line for line, URL cracking with its TLS rule, and where a
// redirect leads.
#include <gtest/gtest.h>

#include <string>

#include "http_request.h"

namespace {

// The five lines that follow Host and User-Agent in both kinds of request. Accept-Language is
// expected twice, with different values, and the comparison is exact.
const std::wstring kCommonTail =
    L"Accept: */*\r\n"
    L"Accept-Language: zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3\r\n"
    L"Pragma: no-cache\r\n"
    L"Accept-Language: zh-cn\r\n"
    L"Connection: Keep-Alive\r\n";

TEST(Headers, GetHasTheSevenLinesInOrder)
{
    // The ids x and y are passed on purpose: without the POST flag they must not appear in the
    // block.
    EXPECT_EQ(velloc::BuildHeaders(L"example.test", velloc::kWinInetUserAgent, false, L"x", L"y"),
              L"Host: example.test\r\n"
              L"User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like "
              L"Gecko) Chrome/86.0.4240.198 Safari/537.36\r\n" +
                  kCommonTail);
}

TEST(Headers, PostAddsIdsOnlyWhenGivenAndTheJsonType)
{
    const std::wstring head =
        L"Host: h\r\n"
        L"User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
        L"Chrome/86.0.4240.200 Safari/537.36\r\n" +
        kCommonTail;
    const std::wstring json = L"Content-Type: application/json; charset=UTF-8\r\n";
    // The middle part sits between the common lines and Content-Type. An empty id adds no line,
    // and appid comes before id when both are given.
    const struct {
        const wchar_t* app_id;
        const wchar_t* id;
        std::wstring middle;
    } cases[] = {{L"", L"", L""},
                 {L"app-1", L"", L"appid: app-1\r\n"},
                 {L"", L"42", L"id: 42\r\n"},
                 {L"app-1", L"42", L"appid: app-1\r\nid: 42\r\n"}};
    for (const auto& c : cases) {
        // The length names the failing case, as it differs in each: 0, 14, 8 and 22 characters.
        EXPECT_EQ(velloc::BuildHeaders(L"h", velloc::kWinHttpUserAgent, true, c.app_id, c.id), head + c.middle + json)
            << c.middle.size();
    }
}

TEST(CrackUrl, HostPathPortAndTls)
{
    const struct {
        const wchar_t* url;
        const wchar_t* host;
        const wchar_t* path;
        unsigned short port;
        bool tls;
    } cases[] = {
        {L"http://127.0.0.1:8080/a/b?c=1", L"127.0.0.1", L"/a/b?c=1", 8080, false},
        {L"http://example.test/", L"example.test", L"/", 80, false},
        {L"https://example.test/x", L"example.test", L"/x", 443, true},
        {L"http://example.test:443/x", L"example.test", L"/x", 443, true},     // TLS by port
        {L"https://example.test:8443/x", L"example.test", L"/x", 8443, true},  // TLS by scheme
        {L"HTTPS://example.test:80/x", L"example.test", L"/x", 80, true},
        {L"HTTP://Example.Test:81", L"Example.Test", L"/", 81, false},
    };
    for (const auto& c : cases) {
        velloc::CrackedUrl url;
        ASSERT_TRUE(velloc::CrackUrl(c.url, &url)) << c.url;
        EXPECT_EQ(url.host, c.host) << c.url;
        EXPECT_EQ(url.path, c.path) << c.url;
        EXPECT_EQ(url.port, c.port) << c.url;
        EXPECT_EQ(url.tls, c.tls) << c.url;
    }
}

TEST(Redirect, LocationsResolveAgainstTheUrlTheyCameFrom)
{
    const struct {
        const wchar_t* location;
        const wchar_t* to;
        bool tls;
    } cases[] = {
        {L"https://other.test/y", L"https://other.test/y", true},
        {L"/landed?a=1", L"https://example.test:8443/landed?a=1", true},
        {L"landed", L"https://example.test:8443/dir/landed", true},
        {L"//other.test:9443/y", L"https://other.test:9443/y", true},
        {L"http://example.test:8443/y", L"http://example.test:8443/y", false},
        {L"HTTP://example.test/y", L"http://example.test/y", false},
        {L"http://example.test:443/y", L"http://example.test:443/y", true},
    };
    for (const auto& c : cases) {
        std::wstring to;
        ASSERT_TRUE(velloc::ResolveRedirect(L"https://example.test:8443/dir/page", c.location, &to)) << c.location;
        EXPECT_EQ(to, c.to) << c.location;
        velloc::CrackedUrl url;
        ASSERT_TRUE(velloc::CrackUrl(to, &url)) << to;
        EXPECT_EQ(url.tls, c.tls) << to;
    }
    std::wstring to;
    EXPECT_FALSE(velloc::ResolveRedirect(L"https://example.test/", L"", &to));
}

TEST(CrackUrl, RejectsWhatIsNoUrl)
{
    for (const wchar_t* text : {L"", L"not a url", L"\u622a\u56fe"}) {
        velloc::CrackedUrl url;
        EXPECT_FALSE(velloc::CrackUrl(text, &url)) << text;
    }
}

TEST(CrackUrl, UrlsLongerThanTheFirstBufferAreCanonicalisedAgain)
{
    // Host and path each fit their 2084-character buffers, the whole URL does not fit the
    // first canonicalisation buffer.
    std::wstring host;
    for (int i = 0; i < 20; ++i) host += std::wstring(60, static_cast<wchar_t>(L'a' + i)) + L".";
    host += L"test";
    const std::wstring path = L"/" + std::wstring(1000, L'p');
    velloc::CrackedUrl cracked;
    ASSERT_TRUE(velloc::CrackUrl(L"http://" + host + path, &cracked));
    EXPECT_EQ(cracked.host, host);
    EXPECT_EQ(cracked.path, path);
    // A path longer than its buffer fails the request.
    EXPECT_FALSE(velloc::CrackUrl(L"http://example.test/" + std::wstring(3000, L'p'), &cracked));
}

TEST(Utf8, RoundTripsNonAscii)
{
    const std::wstring text = L"{\"name\":\"\u622a\u56fe \u00fc\"}";
    // The expected bytes are written out, so that an error made alike in both directions cannot
    // pass as it could in the round trip below. The two Chinese characters take three bytes each,
    // the u with dots two.
    EXPECT_EQ(velloc::ToUtf8(text), "{\"name\":\"\xe6\x88\xaa\xe5\x9b\xbe \xc3\xbc\"}");
    EXPECT_EQ(velloc::FromUtf8(velloc::ToUtf8(text)), text);
    EXPECT_EQ(velloc::ToUtf8(L""), "");
}

}  // namespace
