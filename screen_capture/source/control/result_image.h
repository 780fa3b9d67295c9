// The finished capture: a GDI bitmap of the selection, owned by whoever holds it (the canvas
// until the capture ends; a pin ending hands it to the pinned window).
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const
    {
        if (bitmap) DeleteObject(bitmap);
    }
};
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;
