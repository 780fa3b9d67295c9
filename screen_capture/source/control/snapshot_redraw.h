// What the canvas offers the widgets inside it: redraw bookkeeping and the edit permission.
#pragma once

#include <windows.h>

class ISnapshotRedraw {
public:
    virtual ~ISnapshotRedraw() = default;
    virtual bool CanRedraw() { return true; }
    virtual void AddDirtyRect(const RECT& rect, int mode) = 0;
    virtual void FlushRedraw() = 0;
};

class IEditHost {
public:
    virtual ~IEditHost() = default;
    virtual bool AllowEdit() = 0;
    // The caret of the box at `box` blinked: a host that draws its boxes itself (the toolkit
    // does not paint them there) shows that box again.
    virtual void CaretBlinked(const RECT& box) {}
};
