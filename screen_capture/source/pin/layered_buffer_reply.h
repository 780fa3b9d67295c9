// A window with per-pixel alpha shows, under Wine without a compositor, over black: its true
// look can only be read from the buffer the program hands to UpdateLayeredWindow. A tool that
// wants it sends the window the registered message "screenshot.layered_buffer" with its own
// window in wParam; the window answers with WM_COPYDATA messages (dwData kLayeredBufferTag),
// each a LayeredBufferHeader followed by some of the premultiplied 32-bit rows, top to bottom
// (Wine carries no more than about 2 MB in one message). Nothing else changes for the window.
#pragma once

#include <souistd.h>

constexpr ULONG_PTR kLayeredBufferTag = 0x4C425546;  // "LBUF"

struct LayeredBufferHeader {
    LONG width;
    LONG height;
    LONG paints;    // how many times the host has painted into its buffer so far
    LONG firstRow;  // the rows this message carries
    LONG rowCount;
};

UINT LayeredBufferRequestMessage();

// Sends the host's buffer to the requester; 1 when it was sent, 0 when the host has none.
LRESULT ReplyWithLayeredBuffer(SOUI::SHostWnd& host, HWND requester);
