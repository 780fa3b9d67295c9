/*
 * Sends a translucent host's back buffer to the requesting window as one WM_COPYDATA block, the
 * header first and the pixels after it.
 */
#include "layered_buffer_reply.h"

#include <cstring>
#include <vector>

UINT LayeredBufferRequestMessage()
{
    static const UINT message = RegisterWindowMessageW(L"screenshot.layered_buffer");
    return message;
}

LRESULT ReplyWithLayeredBuffer(SOUI::SHostWnd& host, HWND requester)
{
    SOUI::IBitmapS* buffer = host.IsTranslucent() ? host.GetBackBuffer() : nullptr;
    if (!buffer || !IsWindow(requester)) return 0;
    const LayeredBufferHeader header{buffer->Width(), buffer->Height(), host.GetPaintCount()};
    // Four bytes a pixel: 200 by 100 gives 80000.
    const size_t pixels = (size_t)header.width * header.height * 4;
    std::vector<BYTE> data(sizeof(header) + pixels);
    std::memcpy(data.data(), &header, sizeof(header));
    std::memcpy(data.data() + sizeof(header), buffer->GetPixelBits(), pixels);
    COPYDATASTRUCT copy{kLayeredBufferTag, (DWORD)data.size(), data.data()};
    // Sent, not posted: the call waits until the requester has handled the message, so data stays
    // alive meanwhile.
    SendMessageW(requester, WM_COPYDATA, (WPARAM)host.GetHwnd(), (LPARAM)&copy);
    return 1;
}
