#include "pin_opacity.h"

#include <algorithm>
#include <cstdio>

namespace pin_opacity {

OpacityStep Step(int percent, bool up)
{
    const int to = std::clamp(percent + (up ? kStepPercent : -kStepPercent), kMinPercent, kMaxPercent);
    return OpacityStep{to != percent, to};
}

BYTE Alpha(int percent)
{
    const int p = std::clamp(percent, 0, 100);
    return (BYTE)((p * 255 + 50) / 100);
}

DWORD Fade(DWORD colour, BYTE alpha)
{
    const DWORD a = ((colour >> 24) * alpha + 127) / 255;
    return (colour & 0x00FFFFFFu) | (a << 24);
}

std::wstring LabelText(int percent)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"\u4E0D\u900F\u660E\u5EA6 %d%%", percent);  // 不透明度
    return text;
}

}  // namespace pin_opacity
