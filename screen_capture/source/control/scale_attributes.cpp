/*
 * Rewrites layout attribute strings for a scale step: each function splits its base value, reads
 * the numeric parts with ToInt, passes them through Scaled and formats the result. Text parts are
 * copied through, and too few parts give an empty string. No state is kept, so callers should
 * scale from the stored base, as truncation would add up over repeated scaling.
 */
#include "scale_attributes.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace scale_attributes {

namespace {

std::vector<std::wstring> Split(const std::wstring& s, wchar_t sep)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // Returns at least one part, even for an empty string, and keeps empty parts between
    // separators: "a,,b" gives three. The callers' size checks therefore count separators, not
    // usable values.
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos) return parts;
        start = at + 1;
    }
}

// StrToIntW: leading blanks, an optional sign, then decimal digits up to the first other
// character; nothing parsable reads as 0.
int ToInt(const std::wstring& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) negative = s[i++] == L'-';
    long long v = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
        v = v * 10 + (s[i] - L'0');
        // Capping at every digit keeps the accumulator from overflowing on long input; the lowest
        // result is therefore -2147483647.
        if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    }
    return (int)(negative ? -v : v);
}

std::wstring Format(const wchar_t* format, ...)
{
    wchar_t buffer[512];
    va_list args;
    va_start(args, format);
    vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, args);
    va_end(args);
    return buffer;
}

// The part after its first character ("@105" -> "105").
std::wstring WithoutFirst(const std::wstring& s) { return s.empty() ? s : s.substr(1); }

}  // namespace

const wchar_t* SkinSuffix(float factor)
{
    // Checked from the largest down; step 1.25 uses the "150" skin, although sizes are multiplied
    // by 1.25.
    if (factor >= 2.0f) return L"200";
    if (factor >= 1.25f) return L"150";
    return L"100";
}

// The cast truncates toward zero: 15 at 1.25 is 18.75 and gives 18, and -15 gives -18.
int Scaled(int value, float factor) { return (int)((float)value * factor); }

int ReadNumber(const std::wstring& text) { return ToInt(text); }

std::wstring SizeKeepingWrap(const std::wstring& base, float factor)
{
    const auto p = Split(base, L',');
    if (p.size() < 2) return std::wstring();
    auto one = [&](const std::wstring& s) {
        const int v = ToInt(s);
        // Without this exception the wrap marker would become -2 at step 2.0.
        return v == -1 ? -1 : Scaled(v, factor);
    };
    return Format(L"%d,%d", one(p[0]), one(p[1]));
}

std::wstring Size(const std::wstring& base, float factor)
{
    const auto p = Split(base, L',');
    if (p.size() < 2) return std::wstring();
    return Format(L"%d,%d", Scaled(ToInt(p[0]), factor), Scaled(ToInt(p[1]), factor));
}

std::wstring Pos4(const std::wstring& base, float factor, bool scaleY)
{
    const auto p = Split(base, L',');
    if (p.size() < 4) return std::wstring();
    const int y = ToInt(p[1]);
    // The first character of the last two parts is dropped unchecked and "@" written back. At 1.25
    // with scaleY, "10,20,@105,@33" becomes "10,25,@131,@41".
    return Format(L"%ls,%d,@%d,@%d", p[0].c_str(), scaleY ? Scaled(y, factor) : y,
                  Scaled(ToInt(WithoutFirst(p[2])), factor), Scaled(ToInt(WithoutFirst(p[3])), factor));
}

std::wstring TextAndScaled(const std::wstring& base, float factor)
{
    const auto p = Split(base, L',');
    if (p.size() < 2) return std::wstring();
    return Format(L"%ls,%d", p[0].c_str(), Scaled(ToInt(p[1]), factor));
}

std::wstring Font(const std::wstring& base, float factor)
{
    const auto p = Split(base, L':');
    if (p.size() < 2) return std::wstring();
    // The size comes from the last part, so with four or more parts those between the second and
    // the last are dropped.
    const int size = Scaled(ToInt(p.back()), factor);
    if (p.size() == 2) return Format(L"%ls:%d", p[0].c_str(), size);
    return Format(L"%ls:%ls:%d", p[0].c_str(), p[1].c_str(), size);
}

std::wstring FontOfTwoParts(const std::wstring& base, float factor)
{
    const auto p = Split(base, L':');
    if (p.size() < 2) return std::wstring();
    return Format(L"%ls:%d", p[0].c_str(), Scaled(ToInt(p[1]), factor));
}

std::wstring Number(const std::wstring& base, float factor) { return Format(L"%d", Scaled(ToInt(base), factor)); }

std::wstring SkinForStep(const std::wstring& base, float factor) { return base + SkinSuffix(factor); }

}  // namespace scale_attributes
