// The arithmetic of the scale-aware tool-bar widgets: a value the layout writes for 100 %
// and the scale step of the monitor at the capture point give the value that the toolkit
// attribute receives. Plain C++: a table test drives it.
#pragma once

#include <string>

namespace scale_attributes {

// The steps are ScaleStep's (monitor_list.h): 1.0, 1.25 or 2.0.
// The suffix of the skin drawn for a step: "200", "150" or "100".
const wchar_t* SkinSuffix(float factor);
// trunc(value x factor), computed in single precision.
int Scaled(int value, float factor);
// A number as StrToIntW reads it: leading blanks, an optional sign, then decimal digits up to
// the first other character; nothing parsable reads as 0.
int ReadNumber(const std::wstring& text);

// Each turns a stored base value into the attribute value at a step. Parts are read with the
// StrToIntW rule (non-numbers give 0); an empty result means "apply nothing".

// "w,h" -> "%d,%d", both scaled; -1 (wrap content) stays -1.
std::wstring SizeKeepingWrap(const std::wstring& base, float factor);
// "w,h" -> "%d,%d", both scaled.
std::wstring Size(const std::wstring& base, float factor);
// "x,y,@w,@h" -> "%s,%d,@%d,@%d": x as text, y scaled when scaleY, w and h scaled. Fewer
// than four parts give nothing.
std::wstring Pos4(const std::wstring& base, float factor, bool scaleY);
// "a,b" -> "%s,%d": a as text, b scaled.
std::wstring TextAndScaled(const std::wstring& base, float factor);
// Fonts split at ':' with the size last: two parts -> "%s:%d", three or more ->
// "%s:%s:%d" (the first two parts and the scaled last one).
std::wstring Font(const std::wstring& base, float factor);
// Two parts only: "%s:%d".
std::wstring FontOfTwoParts(const std::wstring& base, float factor);
// "n" -> "%d" scaled.
std::wstring Number(const std::wstring& base, float factor);
// The skin name followed by the step's suffix.
std::wstring SkinForStep(const std::wstring& base, float factor);

}  // namespace scale_attributes
