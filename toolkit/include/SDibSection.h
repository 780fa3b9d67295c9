// Pictures handed between the toolkit and the code outside it as DIB sections, without a copy.
#pragma once

#include "SRender.h"

namespace SOUI {

// A 32-bit top-down DIB section taken over as a bitmap without copying its pixels (a picture
// made straight into a section, such as a screen capture); the bitmap deletes the section
// when it goes. Null, and the section left to the caller, when it is no 32-bit section. That
// its rows go top-down is for the caller to know: GDI does not tell it back.
IBitmapS* AdoptDibSection(HBITMAP section);

// The other way: the 32-bit top-down DIB section under a bitmap of this toolkit, handed to the
// caller, who then owns it (a picture drawn with the toolkit that outlives it). The bitmap is
// left empty. Null when it holds none.
HBITMAP DetachDibSection(IBitmapS* bitmap);

}  // namespace SOUI
