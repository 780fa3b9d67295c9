// Parsing of attribute values: numbers, booleans, colours, rectangles, fonts and the
// relative position notation. Plain C++, no window needed.
#pragma once
#include "SCore.h"

namespace SOUI {

std::vector<SStringW> SplitString(const SStringW& s, wchar_t sep);
SStringW TrimString(const SStringW& s);
bool EqualsNoCase(const SStringW& a, const wchar_t* b);

// Integer by the StrToIntW rule: optional minus sign, then decimal digits up to the first
// other character; anything unparsable reads as 0. "0x" hex is read when allowHex is set.
int ParseInt(const SStringW& s, bool allowHex = false);
// "true"/"false" (any case) or a number (non-zero is true).
bool ParseBool(const SStringW& s);
// "#RRGGBB", "#RRGGBBAA", "rgb(r,g,b)", "rgba(r,g,b,a)" (any case). False on failure.
bool ParseColor(const SStringW& s, COLORREF32& out);
// "l,t,r,b" or a single value for all four sides; missing parts are 0.
CRect ParseRect4(const SStringW& s);
// "w,h" or a single value for both.
CSize ParseSize2(const SStringW& s);

// Font descriptions: "face:宋体,size:14,weight:700,bold:1,italic:1,underline:1".
// Unset fields inherit from the font the description is applied to.
struct FontDesc {
    SStringW face;                               // empty: inherit
    int size = 0;                                // pixel height; 0: inherit
    int weight = 0;                              // 0: inherit; values below 10 count in hundreds ("weight:5" is 500)
    int bold = -1, italic = -1, underline = -1;  // -1: inherit
    void MergeFrom(const FontDesc& over);
    bool operator<(const FontDesc& o) const;
};
FontDesc ParseFontDesc(const SStringW& s);

// Position notation of one coordinate of "pos":
//   n   from the parent's left/top          -n  from the parent's right/bottom ("-0" is the edge)
//   |n  from the parent's centre            [n  from the previous sibling's right/bottom
//   {n  from the previous sibling's left/top  @n  a size (third and fourth coordinates)
enum PosType { POS_START, POS_END, POS_CENTER, POS_PREV_END, POS_PREV_START, POS_SIZE };
struct SPosItem {
    PosType type = POS_START;
    int value = 0;
    bool operator==(const SPosItem& o) const { return type == o.type && value == o.value; }
};
struct SPosDesc {
    int count = 0;  // 0 (none), 2 or 4
    SPosItem item[4];
};
// False (and count 0) for anything but two or four coordinates.
bool ParsePos(const SStringW& s, SPosDesc& out);

// Sizes of "size", "width", "height": a number, -1 / "wrap" (content), -2 / "full" (parent).
enum { SIZE_WRAP_CONTENT = -1, SIZE_MATCH_PARENT = -2 };
int ParseSizeSpec(const SStringW& s);

}  // namespace SOUI
