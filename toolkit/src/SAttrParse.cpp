/*
 * Turns the text of XML attributes into numbers, colours, rectangles, sizes, fonts and positions.
 * The composite parsers split their input at commas, trim the pieces and hand the numbers to
 * ParseInt. Numbers are read leniently, with unreadable text counting as 0, whereas ParseColor and
 * ParsePos report malformed input by returning false.
 */
#include "SAttrParse.h"
#include <cwctype>
#include <tuple>

namespace SOUI {

// Empty pieces are kept: "a,,b" gives three parts and an empty string gives one empty part. The
// result therefore has at least one element, which ParseSize2 relies on when it reads p[0].
std::vector<SStringW> SplitString(const SStringW& s, wchar_t sep)
{
    std::vector<SStringW> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(sep, start);
        if (pos == SStringW::npos) {
            parts.push_back(s.substr(start));
            break;
        }
        parts.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
    return parts;
}

SStringW TrimString(const SStringW& s)
{
    size_t b = 0, e = s.size();
    while (b < e && iswspace(s[b])) ++b;
    while (e > b && iswspace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool EqualsNoCase(const SStringW& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Reads digits up to the first other character: "12px" gives 12, and "" or "abc" gives 0. Leading
// blanks are not skipped, so callers trim first.
int ParseInt(const SStringW& s, bool allowHex)
{
    const wchar_t* p = s.c_str();
    bool neg = false;
    if (*p == L'-') {
        neg = true;
        ++p;
    }  // StrToIntW takes a minus sign only
    long long v = 0;
    if (allowHex && p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        p += 2;
        for (; iswxdigit(*p); ++p) {
            int d = iswdigit(*p) ? *p - L'0' : (towlower(*p) - L'a' + 10);
            // Keeps the low 32 bits, so "0xFFFFFFFF" comes out as -1 after the casts below.
            v = (v * 16 + d) & 0xFFFFFFFFLL;
        }
        int r = (int)(unsigned)v;
        return neg ? -r : r;
    }
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        v = v * 10 + (*p - L'0');
        // Further digits exceed the limit again and are pinned to the same value. "99999999999"
        // thus gives 2147483647, and with a minus sign -2147483648.
        if (v > 0x7FFFFFFFLL) v = 0x80000000LL;  // saturate rather than overflow
    }
    if (neg) return (int)(-v);
    return v > 0x7FFFFFFFLL ? 0x7FFFFFFF : (int)v;
}

bool ParseBool(const SStringW& s)
{
    SStringW t = TrimString(s);
    if (EqualsNoCase(t, L"true")) return true;
    if (EqualsNoCase(t, L"false")) return false;
    // Other words count as false because ParseInt gives 0 for them: "yes" is false, while "2" and
    // "-1" are true.
    return ParseInt(t) != 0;
}

static bool ParseHexByte(const wchar_t* p, BYTE& out)
{
    int v = 0;
    for (int i = 0; i < 2; ++i) {
        wchar_t c = p[i];
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            return false;
        v = v * 16 + d;
    }
    out = (BYTE)v;
    return true;
}

bool ParseColor(const SStringW& in, COLORREF32& out)
{
    SStringW s = TrimString(in);
    if (!s.empty() && s[0] == L'#') {
        BYTE r, g, b, a = 255;
        // Seven characters are #RRGGBB and nine add the alpha, which is otherwise 255: "#FF8000"
        // gives 255, 128, 0, 255. The length check comes first because ParseHexByte reads two
        // characters without looking for the end.
        if (s.size() != 7 && s.size() != 9) return false;
        if (!ParseHexByte(&s[1], r) || !ParseHexByte(&s[3], g) || !ParseHexByte(&s[5], b)) return false;
        if (s.size() == 9 && !ParseHexByte(&s[7], a)) return false;
        out = RGBA(r, g, b, a);
        return true;
    }
    size_t open = s.find(L'(');
    if (open == SStringW::npos || s.back() != L')') return false;
    SStringW fn = TrimString(s.substr(0, open));
    // Takes what lies between the brackets: "rgb(1,2,3)" has 10 characters with the bracket at 3,
    // so 5 are taken from position 4. The check above puts the closing bracket after the opening
    // one, so the length cannot go below zero.
    std::vector<SStringW> parts = SplitString(s.substr(open + 1, s.size() - open - 2), L',');
    bool rgba = EqualsNoCase(fn, L"rgba");
    if (!rgba && !EqualsNoCase(fn, L"rgb")) return false;
    if (parts.size() != (rgba ? 4u : 3u)) return false;
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < parts.size(); ++i) {
        SStringW t = TrimString(parts[i]);
        if (t.empty()) return false;
        v[i] = ParseInt(t);
        // Out-of-range channels are clamped, not refused: "rgb(300,-5,10)" becomes 255, 0, 10.
        if (v[i] < 0) v[i] = 0;
        if (v[i] > 255) v[i] = 255;
    }
    out = RGBA((BYTE)v[0], (BYTE)v[1], (BYTE)v[2], (BYTE)v[3]);
    return true;
}

CRect ParseRect4(const SStringW& s)
{
    std::vector<SStringW> p = SplitString(s, L',');
    // A single number applies to all four sides. Otherwise missing values stay 0 and extra ones
    // are ignored: "1,2" gives 1, 2, 0, 0.
    if (p.size() == 1) {
        int v = ParseInt(TrimString(p[0]));
        return CRect(v, v, v, v);
    }
    int v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < p.size() && i < 4; ++i) v[i] = ParseInt(TrimString(p[i]));
    return CRect(v[0], v[1], v[2], v[3]);
}

CSize ParseSize2(const SStringW& s)
{
    std::vector<SStringW> p = SplitString(s, L',');
    if (p.size() == 1) {
        int v = ParseSizeSpec(p[0]);
        return CSize(v, v);
    }
    // p[1] exists here, since the one-part case has returned above. Parts after the second are
    // ignored.
    return CSize(ParseSizeSpec(p[0]), ParseSizeSpec(p[1]));
}

int ParseSizeSpec(const SStringW& s)
{
    SStringW t = TrimString(s);
    if (EqualsNoCase(t, L"full")) return SIZE_MATCH_PARENT;
    if (EqualsNoCase(t, L"wrap")) return SIZE_WRAP_CONTENT;
    int v = ParseInt(t);
    // Lower numbers are raised to SIZE_MATCH_PARENT, so the result never lies below that marker.
    if (v < SIZE_MATCH_PARENT) v = SIZE_MATCH_PARENT;
    return v;
}

// An empty face, a zero size or weight and a negative flag mean "not set" and leave the current
// value. A flag of 0 is a real value: it can switch off bold that was on.
void FontDesc::MergeFrom(const FontDesc& over)
{
    if (!over.face.empty()) face = over.face;
    if (over.size) size = over.size;
    if (over.weight) weight = over.weight;
    if (over.bold >= 0) bold = over.bold;
    if (over.italic >= 0) italic = over.italic;
    if (over.underline >= 0) underline = over.underline;
}

// Orders by all six fields. A field added to the font must join both lists, or fonts that differ
// only in it would compare as equal.
bool FontDesc::operator<(const FontDesc& o) const
{
    return std::tie(face, size, weight, bold, italic, underline) <
           std::tie(o.face, o.size, o.weight, o.bold, o.italic, o.underline);
}

FontDesc ParseFontDesc(const SStringW& s)
{
    FontDesc d;
    for (const SStringW& part : SplitString(s, L',')) {
        size_t colon = part.find(L':');
        if (colon == SStringW::npos) continue;
        SStringW key = TrimString(part.substr(0, colon));
        SStringW val = TrimString(part.substr(colon + 1));
        if (EqualsNoCase(key, L"face"))
            d.face = val;
        else if (EqualsNoCase(key, L"size"))
            d.size = ParseInt(val);
        else if (EqualsNoCase(key, L"weight")) {
            d.weight = ParseInt(val);
            // One-digit weights are shorthand for hundreds: "7" becomes 700, while "10" and above
            // stay as written.
            if (d.weight > 0 && d.weight < 10) d.weight *= 100;
        } else if (EqualsNoCase(key, L"bold"))
            d.bold = ParseBool(val) ? 1 : 0;
        else if (EqualsNoCase(key, L"italic"))
            d.italic = ParseBool(val) ? 1 : 0;
        else if (EqualsNoCase(key, L"underline"))
            d.underline = ParseBool(val) ? 1 : 0;
    }
    return d;
}

static bool ParsePosItem(const SStringW& raw, SPosItem& out)
{
    SStringW t = TrimString(raw);
    if (t.empty()) return false;
    out.type = POS_START;
    size_t skip = 1;
    // The prefix is removed before the number is read, so "-10" is 10 from the end. It also keeps
    // "-0" (the end itself) apart from "0" (the start), which the number alone could not do.
    switch (t[0]) {
    case L'-': out.type = POS_END; break;
    case L'|': out.type = POS_CENTER; break;
    case L'[': out.type = POS_PREV_END; break;
    case L'{': out.type = POS_PREV_START; break;
    case L'@': out.type = POS_SIZE; break;
    default: skip = 0;
    }
    out.value = ParseInt(t.substr(skip));
    // "|-5" is five to the left of the centre, "[-2" overlaps the previous sibling.
    if (out.type == POS_END && out.value < 0) out.value = -out.value;
    return true;
}

bool ParsePos(const SStringW& s, SPosDesc& out)
{
    // Reset here and again on a bad item, so that a caller never sees a half-filled description.
    // The count is set only once every item has parsed.
    out = SPosDesc();
    std::vector<SStringW> parts = SplitString(s, L',');
    if (parts.size() != 2 && parts.size() != 4) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!ParsePosItem(parts[i], out.item[i])) {
            out = SPosDesc();
            return false;
        }
    }
    out.count = (int)parts.size();
    return true;
}

}  // namespace SOUI
