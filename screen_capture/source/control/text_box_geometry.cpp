/*
 * Turns font sizes, clicks, content sizes and pointer positions into box sizes and positions, with
 * no state kept between calls. The font height gives the line height, which decides where a new
 * box starts and the least size it asks for as its text grows. The selection's edges are applied
 * after that least size, so a box near an edge can end up smaller.
 */
#include "text_box_geometry.h"

#include <algorithm>

namespace text_box {

int PixelsAtOneX(int pointSize)
{
    switch (pointSize) {
    case 12: return 12;
    case 14: return 18;
    case 16: return 24;
    case 18: return 30;
    case 20: return 36;
    default: return pointSize;
    }
}

// The thresholds sit just under 1.5 and 2, so a scale that comes out slightly low still gets the
// larger factor: size 16 is 24 pixels at 1.25, 48 at 1.5 and 72 at 2.
int FontMultiplier(float scale) { return scale < 1.49f ? 1 : scale < 1.99f ? 2 : 3; }

int FontPixelHeight(int pointSize, float scale) { return PixelsAtOneX(pointSize) * FontMultiplier(scale); }

int LineHeight(int fontHeight, float widthScale) { return fontHeight + 2 * static_cast<int>(6 * widthScale); }

SIZE SizeForFont(int lineHeight, SIZE content)
{
    return SIZE{content.cx == kInitialContent.cx ? 2 * lineHeight : content.cx,
                content.cy == kInitialContent.cy ? lineHeight : content.cy};
}

SIZE RequestedSize(const RECT& requested, bool wine)
{
    const SIZE size = wine ? SIZE{requested.right, requested.bottom}
                           : SIZE{requested.right - requested.left, requested.bottom - requested.top};
    return SIZE{std::max<LONG>(0, size.cx), std::max<LONG>(0, size.cy)};
}

SIZE LimitToSelection(SIZE want, POINT topLeft, const RECT& selection)
{
    const LONG roomX = selection.right - topLeft.x, roomY = selection.bottom - topLeft.y;
    // The floor of 1 comes last: a corner on or past the edge leaves no room, yet the size stays
    // positive.
    return SIZE{std::max<LONG>(1, std::min(want.cx, roomX)), std::max<LONG>(1, std::min(want.cy, roomY))};
}

SIZE GrowWithContent(SIZE requested, int lineHeight, POINT topLeft, const RECT& selection)
{
    const SIZE atLeast{std::max<LONG>(requested.cx, lineHeight), std::max<LONG>(requested.cy, lineHeight)};
    return LimitToSelection(atLeast, topLeft, selection);
}

POINT PlaceNewBox(POINT p, const RECT& selection, int lineHeight, float step)
{
    LONG x = p.x, y = p.y;
    const LONG nearRight = static_cast<LONG>(40 * step);
    // With step 1 and a right edge of 1000, a click at 970 is past 952, so x becomes 968 and the
    // box starts at 960.
    if (x > selection.right - nearRight - 8)
        x = selection.right - nearRight + 8;
    else if (x < selection.left + 8)
        x = selection.left + 8;
    const LONG k = static_cast<LONG>(30 * step) / 2;
    if (y <= selection.bottom - k)
        y = std::max<LONG>(y, selection.top + k);
    else
        y = selection.bottom - k;
    POINT at{x - 8, y - lineHeight / 2};
    // The first line inside the region: a large font near the top or bottom edge would
    // otherwise start the box outside it, and what lies outside is not in the result.
    at.x = std::max(at.x, selection.left);
    if (selection.bottom - selection.top >= lineHeight)
        at.y = std::min<LONG>(std::max(at.y, selection.top), selection.bottom - lineHeight);
    else
        at.y = selection.top;
    return at;
}

bool OnFrame(POINT p, const RECT& box)
{
    if (!PtInRect(&box, p)) return false;
    return p.x < box.left + kFrameBand || p.x >= box.right - kFrameBand || p.y < box.top + kFrameBand ||
           p.y >= box.bottom - kFrameBand;
}

namespace {

// One axis of a frame drag: the start moves by delta within [low, high - least], the length
// is what fits before high, up to its length at the start.
void DragAxis(LONG start, LONG length, LONG delta, LONG least, LONG low, LONG high, LONG& outStart, LONG& outLength)
{
    // A box already shorter than the minimum keeps its own length as the minimum. With range 0 to
    // 100, start 40, length 50 and least 30, a delta of 20 gives start 60 and length 40; a delta
    // of 40 stops at 70 with 30.
    least = std::max<LONG>(1, std::min(length, least));
    LONG at = start + delta;
    at = std::min(at, high - least);
    // Clamped last, so the low edge wins when the range is shorter than the minimum.
    at = std::max(at, low);
    outStart = at;
    outLength = std::max<LONG>(1, std::min(length, high - at));
}

}  // namespace

DragStep DragFrame(POINT pointer, POINT press, POINT startTopLeft, SIZE startSize, int minSide, const RECT& selection)
{
    DragStep step{};
    DragAxis(startTopLeft.x, startSize.cx, pointer.x - press.x, minSide, selection.left, selection.right,
             step.topLeft.x, step.size.cx);
    DragAxis(startTopLeft.y, startSize.cy, pointer.y - press.y, minSide, selection.top, selection.bottom,
             step.topLeft.y, step.size.cy);
    return step;
}

bool IsBlank(const std::wstring& text)
{
    // Empty text counts as blank; U+3000 does not, though Trimmed strips it.
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c <= 32 || c == 127; });
}

std::wstring Trimmed(const std::wstring& text)
{
    const wchar_t* space = L" \t\r\n\v\f\x3000";
    const size_t first = text.find_first_not_of(space);
    // Without this return, substr would throw on text that is all white space.
    if (first == std::wstring::npos) return std::wstring();
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

}  // namespace text_box
