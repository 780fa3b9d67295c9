// CEdit ("text_edit"): a text box on the capture, the text tool's annotation. A rich edit over
// the system's text services (typing, its own undo) that grows with its text
// inside the capture region, takes its font size and colour from the bars, is dragged by its
// frame, and draws its text into the result image at the place it has on the screen.
// Its arithmetic (placement, growth, font heights, frame drags) is in text_box_geometry.
// An input method's composition is the box's own: drawn at the caret, never in the text, so
// that only committed characters enter the text and its undo (the text services would record
// every step of the composition as an edit).
#pragma once

#include "self_adaption.h"
#include "snapshot_redraw.h"

#include <souistd.h>

#include <string>

class CEdit;

// What a text box asks of the canvas that owns it.
class ITextEditOwner {
public:
    virtual ~ITextEditOwner() = default;
    // The capture region the box lives in (canvas pixels).
    virtual RECT EditRegion() const = 0;
    // The box took the keyboard focus with text in it: the bars show its size and colour.
    virtual void OnEditorActivated(CEdit* edit) = 0;
    // A frame drag moved the box; `from` is its former top-left corner.
    virtual void OnEditorMoved(CEdit* edit, POINT from) = 0;
    // The box lost the focus with nothing worth keeping in it: it goes soon.
    virtual void OnEditorLeftBlank(CEdit* edit) = 0;
    // Whether an annotation drawn over the box lies under the point (it then gets the pointer).
    virtual bool AnnotationAt(POINT p) = 0;
};

class CEdit : public SOUI::SRichEdit, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(CEdit, SOUI::SRichEdit, L"text_edit")
public:
    // The most characters a box holds: more makes Wine's text services take seconds a key,
    // and a region cannot show more. Typing stops there; a paste keeps what fits.
    static constexpr int kMaxChars = 10000;
    // The caret's blink period while typing; it stays on during a frame drag. The system's
    // own setting is never touched.
    static constexpr UINT kCaretBlinkMs = 547;

    CEdit();

    void SetOwner(IEditHost* host, ISnapshotRedraw* redraw, ITextEditOwner* owner);
    IEditHost* Host() const { return host_; }
    // The box's slot in the canvas's list of text boxes (-1 until it has one).
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // A point size of the font drop-down; the pixel height follows the monitor's scale.
    void SetFontSize(int pointSize);
    // The marks of a box being typed in, its frame and its caret, on a host that draws the
    // boxes' text itself (the toolkit paints them on a host that shows its boxes).
    void PaintTypingMarks(SOUI::IRenderTarget* rt) const;
    // The font's height in pixels, as it is (a box handed over keeps the height it had).
    void SetFontHeight(int pixels);
    int FontHeight() const { return fontHeight_; }
    int LineHeight() const;

    // Top-left corner on the canvas, and a new one (kept as the "pos" attribute).
    POINT Position() const;
    void PlaceAt(POINT topLeft);
    // Draws the text into a device context whose coordinates are the canvas's (a result
    // image shifts its viewport origin), where and as large as the box shows it.
    HRESULT DrawToDC(HDC hdc);

    // Takes the size its text asks for (a box without text: two line heights wide, one high).
    void Refit();

    bool FrameDragging() const { return moving_; }
    // Only blanks and control characters (or nothing) in it.
    bool Blank() const;
    // Pastes the clipboard's plain text at the caret, as much as the box has room for.
    void PastePlainText();

    // An input method is composing: its composition shows at the caret, not yet in the text.
    bool Composing() const { return composing_; }
    const std::wstring& Composition() const { return composition_; }
    // Where the composition shows (host client coordinates; empty when there is none).
    SOUI::CRect CompositionRect() const;
    // A key that reached the box while composing (an input method takes its own keys and
    // never sends them): Esc cancels the composition, Enter commits its letters (the reading,
    // what was typed), Space commits what it shows, Backspace removes its last character;
    // other keys do nothing. The character the key makes afterwards is dropped.
    void CompositionKey(UINT vk);

    // base_width, base_height: the first size, written for a 1920-pixel-wide monitor and
    // applied at this monitor's width.
    HRESULT SetAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading = FALSE) override;
    // SelfAdaptionInterface
    void ReapplyBaseAttributes() override { base_.ApplyAll(); }
    HRESULT SetScaledAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading) override;
    SOUI::SWindow* HitTest(const SOUI::CPoint& pt) override;
    BOOL OnNcHitTest(SOUI::CPoint pt) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    int OnCreate() override;
    BOOL OnEraseBkgnd(SOUI::IRenderTarget* rt) override { return TRUE; }
    void OnNcPaint(SOUI::IRenderTarget* rt) override;
    void OnPaint(SOUI::IRenderTarget* rt) override;
    void OnSetFocus(SOUI::SWND oldFocus) override;
    void OnKillFocus(SOUI::SWND newFocus) override;
    void OnTimer(char id) override;
    // The frame shows while the box is typed in.
    void PaintFrame(SOUI::IRenderTarget* rt) const;
    BOOL OnSetCursor(const SOUI::CPoint& pt) override;
    void OnDestroy() override;
    HRESULT OnTxNotify(DWORD notify, void* pv) override;
    UINT CaretBlinkTime() const override { return moving_ ? 0 : kCaretBlinkMs; }

private:
    // Width and height, cut to the room left in the region ("width" and "height").
    void Resize(SIZE size);
    void ApplySize(SIZE size);
    // The text changed: the box takes its text's size (grown to the lines it wraps into when
    // the region's edge cuts its width).
    void FitToText();
    SIZE Borders() const;
    void StartFrameDrag(POINT p);
    void DragFrameTo(POINT p);
    void EndFrameDrag();
    // Text at the caret (replacing the selection) as one step to undo, as much as fits.
    void InsertText(std::wstring text);
    // The input method's messages.
    void OnCompositionStart();
    void OnComposition(LPARAM changes);
    void OnCompositionEnd();
    void SetComposition(const std::wstring& text);
    void CancelComposition();
    // The composition and candidate windows at the caret (for input methods that draw them).
    void PlaceImeWindows();
    int TextWidth(const std::wstring& text) const;

    BaseAttributes base_;
    IEditHost* host_ = nullptr;
    ISnapshotRedraw* redraw_ = nullptr;
    ITextEditOwner* owner_ = nullptr;
    int index_ = -1;
    int fontHeight_ = 0;
    POINT position_{};      // top-left corner on the canvas
    SIZE content_{40, 30};  // the size the text asked for last
    bool resizeAllowed_ = false;
    RECT requested_{};  // the text services' last size request
    bool fitting_ = false;
    bool moving_ = false;  // the frame is being dragged
    bool moved_ = false;   // this drag changed the position
    POINT pressPoint_{};
    POINT oldPosition_{};       // top-left corner before the drag
    SIZE dragSize_{};           // size at the start of the drag
    bool composing_ = false;    // between the input method's start and end of composition
    std::wstring composition_;  // what the input method shows, not yet committed
    int compositionWidth_ = 0;
    SIZE contentBeforeComposition_{40, 30};
    bool dropChar_ = false;  // a composition key was taken: its character is not typed
};
