/*
 * Copies the visible part of a translucent host's back buffer to another window in WM_COPYDATA
 * pieces. Each piece names its first row and row count, so the receiver can place it without
 * counting messages.
 */
#include "layered_buffer_reply.h"

#include <algorithm>
#include <cstring>
#include <vector>

UINT LayeredBufferRequestMessage()
{
    // Registered once per process; the same string gives the same message number in every process
    // of the session.
    static const UINT message = RegisterWindowMessageW(L"screenshot.layered_buffer");
    return message;
}

LRESULT ReplyWithLayeredBuffer(SOUI::SHostWnd& host, HWND requester)
{
    // An idle pinned window has let its buffer go: the pixels it shows are rendered again.
    if (host.IsTranslucent()) host.RestoreBackBuffer();
    SOUI::IBitmapS* buffer = host.IsTranslucent() ? host.GetBackBuffer() : nullptr;
    if (!buffer || !IsWindow(requester) || buffer->Width() <= 0) return 0;
    // The window's part of it: a zoomed window's buffer may be larger.
    RECT client{};
    GetClientRect(host.GetHwnd(), &client);
    const LONG width = std::min<LONG>(buffer->Width(), client.right),
               height = std::min<LONG>(buffer->Height(), client.bottom);
    if (width <= 0 || height <= 0) return 0;
    const size_t rowBytes = (size_t)width * 4, stride = (size_t)buffer->Width() * 4;
    // About 1 MB of rows a message: at width 1920 a row is 7680 bytes, so 136 rows. At least one,
    // or the loop below would never advance.
    const LONG rowsPerMessage = (LONG)std::max<size_t>(1, (1u << 20) / rowBytes);
    const auto* pixels = static_cast<const BYTE*>(buffer->GetPixelBits());
    std::vector<BYTE> data;
    for (LONG first = 0; first < height; first += rowsPerMessage) {
        const LONG rows = std::min(rowsPerMessage, height - first);
        const LayeredBufferHeader header{width, height, host.GetPaintCount(), first, rows};
        data.resize(sizeof(header) + rows * rowBytes);
        std::memcpy(data.data(), &header, sizeof(header));
        // Row by row, because the buffer's stride may exceed the width sent; in the message the
        // rows lie without gaps.
        for (LONG row = 0; row < rows; ++row)
            std::memcpy(data.data() + sizeof(header) + row * rowBytes, pixels + (first + row) * stride, rowBytes);
        COPYDATASTRUCT copy{kLayeredBufferTag, (DWORD)data.size(), data.data()};
        // The call waits for the receiver, so data can be refilled for the next piece.
        SendMessageW(requester, WM_COPYDATA, (WPARAM)host.GetHwnd(), (LPARAM)&copy);
    }
    return 1;
}
