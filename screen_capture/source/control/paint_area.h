// Where a widget that writes its pixels straight into the paint's bitmap may write.
#pragma once

#include <souistd.h>

// The part of `dest` this paint shows: inside the target's clip box and its bitmap. False when
// nothing of it shows.
inline bool VisiblePart(SOUI::IRenderTarget* rt, SOUI::IBitmapS* target, const SOUI::CRect& dest,
                        SOUI::CRect* visible)
{
    return visible->IntersectRect(dest, rt->GetClipBox()) &&
           visible->IntersectRect(*visible, SOUI::CRect(0, 0, target->Width(), target->Height()));
}
