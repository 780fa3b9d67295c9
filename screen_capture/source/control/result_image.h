// The finished capture: a GDI bitmap of the selection that outlives the capture dialog (the
// pinned window takes it over).
#pragma once

#include <windows.h>

HBITMAP ResultImage();
// Replaces the result image, deleting the earlier one.
void SetResultImage(HBITMAP image);
// Hands the result image over to the caller, who then owns it.
HBITMAP TakeResultImage();
