// The basic widgets: image ("img"), static text ("text"), push button ("button") and
// image button ("imgbtn").
#pragma once
#include "SWindow.h"

namespace SOUI {

// Draws its skin (state "iconIndex") or a bitmap stretched over the client area.
class SImageWnd : public SWindow {
    SOUI_CLASS_NAME(SImageWnd, SWindow, L"img")
public:
    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;
    void SetImage(IBitmapS* image);
    IBitmapS* GetImage() const { return m_image; }
    int GetIconIndex() const { return m_iconIndex; }

protected:
    BOOL OnEraseBkgnd(IRenderTarget* rt) override;
    void OnPaint(IRenderTarget* rt) override;
    SAutoRefPtr<IBitmapS> m_image;
    int m_iconIndex = 0;
};

// Text, single or multi-line, with optional word breaking and extra line spacing.
class SStatic : public SWindow {
    SOUI_CLASS_NAME(SStatic, SWindow, L"text")
public:
    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;
    int GetLineInter() const { return m_lineInter; }
    void SetLineInter(int pixels)
    {
        m_lineInter = pixels;
        Invalidate();
    }
    bool GetWordBreak() const { return m_wordBreak; }
    void SetWordBreak(bool on)
    {
        m_wordBreak = on;
        Invalidate();
    }

protected:
    void OnPaint(IRenderTarget* rt) override;
    CSize MeasureContent() override;
    int m_lineInter = 0;
    bool m_wordBreak = false;
};

// A push button: pressed while the left button is down on it, EventCmd on release over it,
// Space or Enter when it has the focus. Without a skin it draws a plain face.
class SButton : public SWindow {
    SOUI_CLASS_NAME(SButton, SWindow, L"button")
public:
    SButton();

protected:
    BOOL OnEraseBkgnd(IRenderTarget* rt) override;
    void OnPaint(IRenderTarget* rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseHover(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
};

// A button drawn from a 4-state skin: normal, hover, pushed (also checked), disabled.
class SImageButton : public SButton {
    SOUI_CLASS_NAME(SImageButton, SButton, L"imgbtn")
protected:
    void OnPaint(IRenderTarget* rt) override;
};

}  // namespace SOUI
