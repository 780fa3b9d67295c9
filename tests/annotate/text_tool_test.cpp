// The text tool in the real capture dialog with the program's resources (its layouts and the
// UI definition's "text_edit" defaults), over the first monitor, driven with window messages:
// a release of the text tool makes a box where it belongs; typing grows it within the region;
// the keys that end or edit the capture belong to the text while a box has the focus; a box
// left blank goes with nothing to undo; text boxes and shapes undo and redo in the order they
// were made, undo-all and a press discard the boxes; frame drags stay in the region and undo;
// the result image carries the visible boxes' text where the screen shows it; pasted pictures
// and huge texts leave the capture working; the system's caret blink time is never changed;
// an input method's composition shows at the caret, its keys never reach the capture, and what
// it commits enters the text at the caret as one step to undo.
#include "application2.h"
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "monitor_list.h"
#include "source/control/snapshot_ctrl.h"
#include "source/control/text_box_geometry.h"
#include "source/dialog/snapshot_dlg.h"
#include "switch_screen_watcher.h"
#include "capture_dialog_test.h"
#include "test_support.h"
#include "toolbar_tables.h"

#include <souistd.h>

#include <gtest/gtest.h>

#include <imm.h>

#include <string>
#include <vector>

using namespace SOUI;

namespace {

class TextTool : public CaptureDialogTest {
protected:
    void SetUp() override
    {
        blinkBefore_ = GetCaretBlinkTime();
        CaptureDialogTest::SetUp();
    }
    void TearDown() override
    {
        CaptureDialogTest::TearDown();
        EXPECT_EQ(GetCaretBlinkTime(), blinkBefore_) << "the system's caret blink time was changed";
    }

    int Boxes() const
    {
        int n = 0;
        canvas_->TextEditors().ForEach([&](CEdit*) { ++n; });
        return n;
    }

    UINT blinkBefore_ = 0;
};

// The input method's side, as Wine's built-in one plays it through the dialog window's input
// context: a composition set, completed or cancelled sends the dialog the composition
// messages a real input method sends.
class TextToolIme : public TextTool {
protected:
    void SetUp() override
    {
        TextTool::SetUp();
        imc_ = ImmGetContext(hwnd_);
        ASSERT_NE(imc_, nullptr);
        ImmSetOpenStatus(imc_, TRUE);
    }
    void TearDown() override
    {
        if (imc_) ImmReleaseContext(hwnd_, imc_);
        TextTool::TearDown();
    }
    void Compose(const std::wstring& text)
    {
        ASSERT_TRUE(ImmSetCompositionStringW(imc_, SCS_SETSTR, (void*)text.c_str(),
                                             (DWORD)(text.size() * sizeof(wchar_t)), nullptr, 0));
        PumpMessages();
    }
    // The input method commits its composition (a candidate chosen).
    void Commit()
    {
        ASSERT_TRUE(ImmNotifyIME(imc_, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
        PumpMessages();
    }
    // The dialog's picture as it is on the screen now (0xRRGGBB per pixel).
    std::vector<DWORD> Picture()
    {
        Repaint();
        IBitmapS* screen = dialog_->GetBackBuffer();
        if (!screen) return {};
        const DWORD* px = static_cast<const DWORD*>(screen->GetPixelBits());
        std::vector<DWORD> copy(px, px + (size_t)screen->Width() * screen->Height());
        for (DWORD& p : copy) p &= 0xFFFFFF;
        width_ = screen->Width();
        return copy;
    }
    // Pixels inside r that are `colour` in `now` and were not in `before`.
    int NewPixels(const std::vector<DWORD>& before, const std::vector<DWORD>& now, const CRect& r, DWORD colour) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const size_t i = (size_t)y * width_ + x;
                n += i < now.size() && now[i] == colour && before[i] != colour;
            }
        return n;
    }

    int width_ = 0;
    HIMC imc_ = nullptr;
};

}  // namespace

TEST_F(TextTool, AReleaseMakesAFocusedBoxThatGrowsWithItsTextInsideTheRegion)
{
    dialog_->Bars().ChooseColour(3);
    const POINT click{600, 450};
    CEdit* box = NewBox(click);
    ASSERT_NE(box, nullptr);
    Repaint();
    const int lh = box->LineHeight();
    EXPECT_EQ(box->FontHeight(), 24) << "the dialog's font size 16 at scale 1";
    EXPECT_EQ(box->Position(), text_box::PlaceNewBox(click, kRegion, lh, 1.0f));
    EXPECT_EQ(box->GetTextColor(), CanvasColourOf(3));
    EXPECT_EQ(canvas_->ActionCount(), 2) << "the region's entry and the box's";
    EXPECT_EQ(canvas_->HistoryCount(), 2);
    const CRect empty = box->GetWindowRect();
    EXPECT_EQ(empty.TopLeft(), CPoint(box->Position().x, box->Position().y));
    EXPECT_EQ(empty.Width(), 2 * lh);
    EXPECT_EQ(empty.Height(), lh);

    // One line grows to the right.
    Type(L"Hello text box");
    Repaint();
    const CRect line = box->GetWindowRect();
    EXPECT_EQ(line.TopLeft(), empty.TopLeft());
    EXPECT_GT(line.Width(), 120);
    EXPECT_EQ(line.Height(), lh);
    // A second line makes it taller.
    Key(VK_RETURN, L'\r');
    Type(L"two");
    Repaint();
    EXPECT_GT(box->GetWindowRect().Height(), lh + 20);
    EXPECT_EQ(box->GetWindowRect().Width(), line.Width()) << "the longer line sets the width";

    // Near the right edge the lines wrap at the edge and the box gets taller instead.
    Key(VK_ESCAPE);
    CEdit* edge = NewBox(POINT{900, 500});
    ASSERT_NE(edge, nullptr);
    Type(L"a line much longer than the room");
    Repaint();
    const CRect wrapped = edge->GetWindowRect();
    EXPECT_EQ(wrapped.right, kRegion.right);
    EXPECT_GE(wrapped.Height(), 2 * (lh - 12)) << "at least two lines of text";
    // And at the bottom the box stops at the region's edge.
    for (int i = 0; i < 20; ++i) Key(VK_RETURN, L'\r');
    Type(L"x");
    Repaint();
    EXPECT_EQ(edge->GetWindowRect().bottom, kRegion.bottom);
    EXPECT_EQ(edge->GetWindowRect().top, wrapped.top);
}

TEST_F(TextTool, KeysThatEndOrEditTheCaptureBelongToTheTextWhileABoxHasTheFocus)
{
    Rect(POINT{420, 320}, POINT{500, 380});
    ASSERT_EQ(canvas_->Collection().AnnotationCount(), 1u);
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"abc");
    Key(VK_RETURN, L'\r');
    Key(VK_SPACE, L' ');
    Type(L"def");
    EXPECT_FALSE(dialog_->Ended()) << "Enter and Space typed into the box";
    EXPECT_FALSE(dialog_->PinRequested());
    EXPECT_EQ(box->GetWindowText(), L"abc\r\n def");

    // Ctrl+Z and Ctrl+Y undo and redo the typing, not the drawings.
    const int records = canvas_->HistoryCount();
    CtrlKey('Z');
    EXPECT_NE(box->GetWindowText(), L"abc\r\n def");
    EXPECT_EQ(canvas_->Collection().AnnotationCount(), 1u);
    EXPECT_EQ(canvas_->HistoryCount(), records);
    EXPECT_EQ(canvas_->VisibleEditorCount(), 1);
    CtrlKey('Y');
    EXPECT_EQ(box->GetWindowText(), L"abc\r\n def");

    // Delete deletes a character, as in any editor.
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(box->GetWindowText(), L"abc\r\ndef");
    EXPECT_TRUE(box->IsVisible());

    // Esc ends the typing only; the next Esc ends the capture.
    Key(VK_ESCAPE);
    EXPECT_EQ(canvas_->FocusedEditor(), nullptr);
    EXPECT_FALSE(dialog_->Ended());
    EXPECT_TRUE(box->IsVisible());
    // Without a box in focus Ctrl+Z undoes the box, then the drawing.
    CtrlKey('Z');
    EXPECT_FALSE(box->IsVisible());
    CtrlKey('Z');
    EXPECT_EQ(canvas_->Collection().AnnotationCount(), 0u);
    Key(VK_ESCAPE);
    EXPECT_TRUE(dialog_->Ended());
}

TEST_F(TextTool, ABoxLeftBlankGoesWithNothingToUndo)
{
    Rect(POINT{420, 320}, POINT{500, 380});
    const int entries = canvas_->ActionCount(), records = canvas_->HistoryCount();
    // Spaces only, then Esc: it goes 50 ms after losing the focus.
    CEdit* spaces = NewBox(POINT{600, 450});
    ASSERT_NE(spaces, nullptr);
    Type(L"   ");
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return Boxes() == 0; })) << "the blank box is still there";
    EXPECT_EQ(canvas_->ActionCount(), entries);
    EXPECT_EQ(canvas_->HistoryCount(), records);
    // Left empty by a click elsewhere, which makes the next box: only that one stays.
    NewBox(POINT{600, 450});
    CEdit* second = NewBox(POINT{700, 600});
    ASSERT_NE(second, nullptr);
    Type(L"kept");
    ASSERT_TRUE(WaitUntil([&] { return Boxes() == 1; }));
    EXPECT_EQ(canvas_->TextEditors().At(second->Index()), second);
    EXPECT_EQ(canvas_->ActionCount(), entries + 1);
    // Nothing of the blank boxes is left to undo: two undos take the kept box and the drawing.
    Key(VK_ESCAPE);
    canvas_->Revoke();
    EXPECT_FALSE(second->IsVisible());
    canvas_->Revoke();
    EXPECT_EQ(canvas_->Collection().AnnotationCount(), 0u);
    EXPECT_EQ(canvas_->HistoryCount(), 1);

    // An undo right after a box lost the keys empty (the undo button takes them) undoes the
    // drawing before it, not the empty box.
    Rect(POINT{420, 320}, POINT{500, 380});
    NewBox(POINT{600, 450});
    Key(VK_ESCAPE);
    canvas_->Revoke();
    EXPECT_EQ(canvas_->Collection().AnnotationCount(), 0u);
    EXPECT_EQ(canvas_->VisibleEditorCount(), 0);
    EXPECT_EQ(canvas_->HistoryCount(), 1);
}

TEST_F(TextTool, BoxesAndDrawingsUndoAndRedoInTheOrderTheyWereMade)
{
    Rect(POINT{420, 320}, POINT{500, 380});
    CEdit* one = NewBox(POINT{600, 450});
    ASSERT_NE(one, nullptr);
    Type(L"one");
    Rect(POINT{420, 500}, POINT{500, 560});
    CEdit* two = NewBox(POINT{700, 600});
    ASSERT_NE(two, nullptr);
    Type(L"two");
    Key(VK_ESCAPE);
    auto state = [&] {
        return std::to_string(canvas_->Collection().AnnotationCount()) + (one->IsVisible() ? "1" : "-") +
               (two->IsVisible() ? "2" : "-");
    };
    EXPECT_EQ(state(), "212");
    const char* undone[] = {"21-", "11-", "1--", "0--"};
    for (const char* expected : undone) {
        canvas_->Revoke();
        EXPECT_EQ(state(), expected);
    }
    const char* redone[] = {"1--", "11-", "21-", "212"};
    for (const char* expected : redone) {
        canvas_->Redo();
        EXPECT_EQ(state(), expected);
    }
    // Undo-all, then one redo brings the whole batch back.
    canvas_->RevokeAll();
    EXPECT_EQ(state(), "0--");
    EXPECT_EQ(canvas_->ActionCount(), 1);
    canvas_->Redo();
    EXPECT_EQ(state(), "212");
    EXPECT_EQ(canvas_->ActionCount(), 5);
    // Undo-all, then a press: the boxes go for good; a redo brings back the drawings only,
    // and the capture goes on.
    canvas_->RevokeAll();
    Tool(31);
    Click(POINT{800, 350});
    EXPECT_EQ(Boxes(), 0);
    canvas_->Redo();
    EXPECT_EQ(canvas_->Collection().AnnotationCount(), 2u);
    EXPECT_EQ(canvas_->VisibleEditorCount(), 0);
    CEdit* again = NewBox(POINT{600, 450});
    ASSERT_NE(again, nullptr);
    Type(L"again");
    Key(VK_ESCAPE);
    EXPECT_EQ(canvas_->VisibleEditorCount(), 1);
    EXPECT_TRUE(canvas_->BuildResult(false));
}

TEST_F(TextTool, AFrameDragStaysInTheRegionAndUndoes)
{
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"drag me");
    Repaint();
    const POINT start = box->Position();
    const CRect before = box->GetWindowRect();
    const int records = canvas_->HistoryCount();
    // A click on the frame that moves nothing records nothing.
    const POINT grip{before.left + 2, before.top + before.Height() / 2};
    Click(grip);
    EXPECT_EQ(canvas_->HistoryCount(), records);
    EXPECT_EQ(Boxes(), 1) << "the release of a frame press makes no box";

    // Dragged far past the right edge: it stops there, shrunk to what is left.
    Mouse(WM_MOUSEMOVE, 0, grip);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, grip);
    EXPECT_TRUE(box->FrameDragging());
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{grip.x + 200, grip.y + 30});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{1900, grip.y + 30});
    Mouse(WM_LBUTTONUP, 0, POINT{1900, grip.y + 30});
    PumpMessages();
    Repaint();
    EXPECT_FALSE(box->FrameDragging());
    const CRect after = box->GetWindowRect();
    EXPECT_EQ(after.right, kRegion.right);
    EXPECT_EQ(after.top, before.top + 30);
    EXPECT_LE(after.Width(), before.Width());
    EXPECT_GE(after.Width(), box->FontHeight() + 12);
    EXPECT_EQ(box->Position(), (POINT{after.left, after.top}));
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(canvas_->HistoryCount(), records + 1);

    Key(VK_ESCAPE);
    canvas_->Revoke();
    Repaint();
    EXPECT_EQ(box->Position(), start);
    EXPECT_EQ(box->GetWindowRect(), before);
    canvas_->Redo();
    Repaint();
    EXPECT_EQ(box->Position(), (POINT{after.left, after.top}));
}

TEST_F(TextTool, ACaptureEndingInTheMiddleOfAFrameDragLeavesTheCaretBlinkTimeAlone)
{
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"moving");
    Repaint();
    const CRect r = box->GetWindowRect();
    Mouse(WM_MOUSEMOVE, 0, POINT{r.left + 2, r.top + 10});
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{r.left + 2, r.top + 10});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{r.left + 50, r.top + 40});
    ASSERT_TRUE(box->FrameDragging());
    EXPECT_EQ(GetCaretBlinkTime(), blinkBefore_);
    // Ctrl+S would save; the dialog goes away in the middle of the drag. TearDown checks the
    // blink time afterwards.
    dialog_->DestroyWindow();
    delete dialog_;
    dialog_ = nullptr;
    PumpMessages();
}

TEST_F(TextTool, TheResultCarriesTheVisibleBoxesTextWhereTheScreenShowsIt)
{
    dialog_->Bars().ChooseColour(3);
    dialog_->Bars().OnFontSizeChosen(4);
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FontHeight(), 36);
    Type(L"HHHH \x4E2D\x6587");
    Key(VK_ESCAPE);
    Repaint();
    const CRect onScreen = box->GetWindowRect();
    const DWORD colour = Rgb(kPalette[3]);

    ASSERT_TRUE(canvas_->BuildResult(false));
    const Pixels with = ReadPixels(canvas_->Result());
    ASSERT_EQ(with.width, kRegion.right - kRegion.left);
    ASSERT_EQ(with.height, kRegion.bottom - kRegion.top);
    canvas_->Revoke();  // hidden boxes are not drawn
    ASSERT_TRUE(canvas_->BuildResult(false));
    const Pixels without = ReadPixels(canvas_->Result());

    // Every pixel the text changed lies in the box; many are exactly the colour.
    CRect inResult = onScreen;
    inResult.OffsetRect(-kRegion.left, -kRegion.top);
    int changed = 0, exact = 0, outside = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (with.At(x, y) == without.At(x, y)) continue;
            ++changed;
            exact += with.At(x, y) == colour;
            outside += !inResult.PtInRect(CPoint(x, y));
        }
    EXPECT_GT(exact, 150);
    EXPECT_EQ(outside, 0);

    // The same pixels of that colour as on the screen.
    canvas_->Redo();
    Repaint();
    IBitmapS* screen = dialog_->GetBackBuffer();
    ASSERT_NE(screen, nullptr);
    const DWORD* px = static_cast<const DWORD*>(screen->GetPixelBits());
    int same = 0, differ = 0;
    for (int y = onScreen.top; y < onScreen.bottom; ++y)
        for (int x = onScreen.left; x < onScreen.right; ++x) {
            const bool shown = (px[(size_t)y * screen->Width() + x] & 0xFFFFFF) == colour;
            const bool copied = with.At(x - kRegion.left, y - kRegion.top) == colour;
            (shown == copied ? same : differ) += shown || copied;
        }
    EXPECT_GT(same, 150);
    EXPECT_LE(differ, same / 20) << "the result's text is not where the screen shows it";
}

TEST_F(TextTool, ColourAndFontSizeChangeTheBoxBeingTyped)
{
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"size");
    Repaint();
    const CRect small = box->GetWindowRect();
    dialog_->Bars().ChooseColour(5);
    EXPECT_EQ(box->GetTextColor(), CanvasColourOf(5));
    dialog_->Bars().OnFontSizeChosen(4);
    Repaint();
    EXPECT_EQ(box->FontHeight(), 36);
    EXPECT_GT(box->GetWindowRect().Height(), small.Height());
    EXPECT_GT(box->GetWindowRect().Width(), small.Width());

    // Clicked into again with no tool chosen, the bars take the box's tool, size and colour.
    Key(VK_ESCAPE);
    dialog_->Bars().ChooseColour(1);
    dialog_->Bars().OnFontSizeChosen(0);
    Tool(kToolButtonText);  // deselects it
    ASSERT_EQ(dialog_->Bars().CurrentToolButton(), -1);
    const CRect r = box->GetWindowRect();
    Click(POINT{r.left + r.Width() / 2, r.top + r.Height() / 2});
    EXPECT_EQ(canvas_->FocusedEditor(), box);
    EXPECT_EQ(dialog_->Bars().CurrentToolButton(), kToolButtonText);
    EXPECT_EQ(canvas_->Tools().fontSize, 20);
    EXPECT_EQ(canvas_->Tools().colour, CanvasColourOf(5));
}

TEST_F(TextTool, PicturesAndHugeTextsPastedLeaveTheCaptureWorking)
{
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"kept");
    // A picture: nothing is pasted, the text stays.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 16 * 16 * 4, 0x80);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(*header);
    header->biWidth = header->biHeight = 16;
    header->biPlanes = 1;
    header->biBitCount = 32;
    ASSERT_TRUE(PutOnClipboard(CF_DIB, dib.data(), dib.size()));
    CtrlKey('V');
    HoldKey(VK_SHIFT, true);
    Key(VK_INSERT);
    HoldKey(VK_SHIFT, false);
    EXPECT_EQ(box->GetWindowText(), L"kept");
    // Chinese text.
    const std::wstring chinese = L"\x4E2D\x6587\x5B57";
    ASSERT_TRUE(PutOnClipboard(CF_UNICODETEXT, chinese.c_str(), (chinese.size() + 1) * sizeof(wchar_t)));
    CtrlKey('V');
    EXPECT_EQ(box->GetWindowText(), L"kept" + chinese);
    // A megabyte of text: the box keeps as much as it holds.
    std::wstring big(1 << 19, L'x');
    for (size_t i = 80; i < big.size(); i += 81) big[i] = L'\n';
    ASSERT_TRUE(PutOnClipboard(CF_UNICODETEXT, big.c_str(), (big.size() + 1) * sizeof(wchar_t)));
    CtrlKey('V');
    const int length = box->GetTextLength();
    EXPECT_LE(length, CEdit::kMaxChars);
    EXPECT_GT(length, CEdit::kMaxChars - 100);
    EXPECT_EQ(box->GetWindowText().compare(0, 7, L"kept" + chinese), 0);
    // Typing on, undoing, finishing all still work.
    Type(L"y");
    Key(VK_ESCAPE);
    Repaint();
    EXPECT_TRUE(box->GetWindowRect().right <= kRegion.right && box->GetWindowRect().bottom <= kRegion.bottom);
    EXPECT_TRUE(canvas_->BuildResult(true));
}

TEST_F(TextTool, AnnotationsOverABoxTakeThePointerAndADoubleClickInTheBoxSelectsAWord)
{
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"word another");
    Repaint();
    const CRect r = box->GetWindowRect();
    // A double click inside the box being typed in selects there and ends nothing.
    const POINT inWord{r.left + 14, r.top + r.Height() / 2};
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, inWord);
    Mouse(WM_LBUTTONUP, 0, inWord);
    Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, inWord);
    Mouse(WM_LBUTTONUP, 0, inWord);
    PumpMessages();
    EXPECT_FALSE(dialog_->Ended());
    EXPECT_EQ(canvas_->Result(), nullptr);
    CHARRANGE sel{};
    box->SSendMessage(EM_EXGETSEL, 0, (LPARAM)&sel);
    EXPECT_GT(sel.cpMax - sel.cpMin, 0) << "no word selected";

    // A rectangle drawn across the box: its edge takes the pointer, the rest is the box's.
    Key(VK_ESCAPE);
    Rect(POINT{r.left + 20, r.top - 20}, POINT{r.left + 60, r.bottom + 20});
    SWindow* root = dialog_->GetRoot();
    EXPECT_NE(root->HitTest(CPoint(r.left + 20, r.top + r.Height() / 2)), box);
    EXPECT_EQ(root->HitTest(CPoint(r.left + 40, r.top + r.Height() / 2)), box);
}

TEST_F(TextToolIme, ACompositionShowsAtTheCaretAndWhatItCommitsEntersTheTextThereAsOneUndoStep)
{
    dialog_->Bars().ChooseColour(3);
    const DWORD colour = Rgb(kPalette[3]);
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"ab");
    Key(VK_LEFT);
    const std::vector<DWORD> before = Picture();
    const int records = canvas_->HistoryCount();

    // Composing: shown at the caret (between "a" and "b"), on a white ground, in the box's
    // colour; the text itself is unchanged and the box widens to show it.
    Compose(L"nihao");
    EXPECT_TRUE(box->Composing());
    EXPECT_EQ(box->Composition(), L"nihao");
    EXPECT_EQ(box->GetWindowText(), L"ab");
    const CRect shown = box->CompositionRect();
    ASSERT_FALSE(shown.IsRectEmpty());
    const CRect text = box->GetTextRect();
    EXPECT_GT(shown.left, text.left + 2) << "not at the caret after \"a\"";
    EXPECT_LT(shown.left, text.left + box->FontHeight());
    EXPECT_GE(shown.top, text.top);
    EXPECT_LE(shown.right, box->GetWindowRect().right) << "the box did not grow to show it";
    const CRect glyphs(shown.left, shown.top, shown.right, shown.bottom - 3);  // above the underline
    const std::vector<DWORD> composing = Picture();
    ASSERT_FALSE(composing.empty());
    EXPECT_GT(NewPixels(before, composing, glyphs, colour), 20) << "the composition's letters are not drawn";
    const int ground = NewPixels(before, composing, glyphs, 0xFFFFFF);
    EXPECT_GT(ground, glyphs.Width() * glyphs.Height() / 3) << "no white ground under the composition";

    // The input method's windows at the caret: the composition at its top-left corner, the
    // candidates under its line, on the capture's monitor.
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(imc_, &composition));
    EXPECT_EQ(composition.ptCurrentPos, (POINT{shown.left, shown.top}));
    CANDIDATEFORM candidates{};
    ASSERT_TRUE(ImmGetCandidateWindow(imc_, 0, &candidates));
    EXPECT_EQ(candidates.ptCurrentPos, (POINT{shown.left, shown.bottom}));
    POINT onScreen = candidates.ptCurrentPos;
    ClientToScreen(hwnd_, &onScreen);
    MONITORINFO monitor{sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_TRUE(PtInRect(&monitor.rcMonitor, onScreen)) << onScreen;

    // Converted, then committed: the characters enter at the caret, the composition goes.
    Compose(L"\x4F60\x597D");
    EXPECT_EQ(box->GetWindowText(), L"ab");
    Commit();
    EXPECT_FALSE(box->Composing());
    EXPECT_TRUE(box->CompositionRect().IsRectEmpty());
    EXPECT_EQ(box->GetWindowText(),
              L"a\x4F60\x597D"
              L"b");
    // The next composition shows after the phrase, where the caret now is.
    Compose(L"x");
    EXPECT_GE(box->CompositionRect().left, shown.left + box->FontHeight()) << "the caret stayed before the phrase";
    Key(VK_ESCAPE);
    ASSERT_FALSE(box->Composing());
    Type(L"!");
    EXPECT_EQ(box->GetWindowText(), L"a\x4F60\x597D!b") << "the caret is not after the committed phrase";
    EXPECT_LT(NewPixels(before, Picture(), glyphs, 0xFFFFFF), ground / 4) << "the composition's ground stayed";

    // Undo takes the typing, then the phrase, nothing of the composing; redo brings them back.
    CtrlKey('Z');
    EXPECT_EQ(box->GetWindowText(),
              L"a\x4F60\x597D"
              L"b");
    CtrlKey('Z');
    EXPECT_EQ(box->GetWindowText(), L"ab");
    CtrlKey('Y');
    EXPECT_EQ(box->GetWindowText(),
              L"a\x4F60\x597D"
              L"b");
    EXPECT_EQ(canvas_->HistoryCount(), records) << "the capture's history changed";
}

TEST_F(TextToolIme, KeysDuringACompositionEditItAndNeverReachTheCapture)
{
    Rect(POINT{420, 320}, POINT{500, 380});
    CEdit* box = NewBox(POINT{600, 450});
    ASSERT_NE(box, nullptr);
    Type(L"ab");
    const int records = canvas_->HistoryCount();
    struct Case {
        const char* key;
        UINT vk;
        wchar_t ch;
        bool ctrl;
        const wchar_t* text;         // the box's text afterwards
        const wchar_t* composition;  // what is still composed ("" for none)
    };
    const Case cases[] = {
        {"Backspace", VK_BACK, L'\b', false, L"ab", L"niha"},
        {"Esc", VK_ESCAPE, 0x1B, false, L"ab", L""},
        {"Enter", VK_RETURN, L'\r', false, L"abnihao", L""},  // the letters, no new line
        {"Space", VK_SPACE, L' ', false, L"abnihao", L""},
        {"Ctrl+Z", 'Z', 0x1A, true, L"ab", L"nihao"},
        {"Ctrl+Y", 'Y', 0x19, true, L"ab", L"nihao"},
        {"Delete", VK_DELETE, 0, false, L"ab", L"nihao"},
        {"the input method's own", VK_PROCESSKEY, 0, false, L"ab", L"nihao"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        box->SetWindowText(L"ab");
        box->SetSel(2, 2);
        Compose(L"nihao");
        ASSERT_TRUE(box->Composing());
        if (c.ctrl) HoldKey(VK_CONTROL, true);
        Key(c.vk, c.ch);
        if (c.ctrl) HoldKey(VK_CONTROL, false);
        PumpMessages();
        EXPECT_EQ(box->GetWindowText(), c.text);
        EXPECT_EQ(box->Composition(), c.composition);
        EXPECT_EQ(box->Composing(), *c.composition != 0);
        // The capture goes on, the box keeps the keys, nothing of the capture was undone.
        EXPECT_FALSE(dialog_->Ended());
        EXPECT_FALSE(dialog_->PinRequested());
        EXPECT_EQ(canvas_->FocusedEditor(), box);
        EXPECT_EQ(canvas_->Collection().AnnotationCount(), 1u);
        EXPECT_EQ(canvas_->HistoryCount(), records);
        if (box->Composing()) Key(VK_ESCAPE);
    }

    // Backspace down to nothing ends the composition; the text's own Backspace follows.
    Compose(L"n");
    Key(VK_BACK, L'\b');
    EXPECT_FALSE(box->Composing());
    EXPECT_EQ(box->GetWindowText(), L"ab");
    Key(VK_BACK, L'\b');
    EXPECT_EQ(box->GetWindowText(), L"a");

    // A composition left when the box loses the keys is dropped, the box and its text stay;
    // the next Esc is the typing's, the one after it the capture's.
    Compose(L"hao");
    Click(POINT{420, 650});  // the text tool makes a box there
    EXPECT_FALSE(box->Composing());
    EXPECT_EQ(box->GetWindowText(), L"a");
    EXPECT_TRUE(box->IsVisible());
    Key(VK_ESCAPE);
    EXPECT_FALSE(dialog_->Ended());
    Key(VK_ESCAPE);
    EXPECT_TRUE(dialog_->Ended());
}
