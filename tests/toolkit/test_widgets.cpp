// The richer widgets: slider, list and drop-down arithmetic, adapters, the menu's layout
// and resource; the rich edit over the system's text services (typing, requested size,
// drawing into another device context, its caret and selection where the text goes when
// its box changes, big pastes); and with real pointer and keys: a
// dragged slider, a drop-down opened and a row clicked, a menu item chosen, typing.
#include <gtest/gtest.h>
#include "souistd.h"
#include "test_support.h"
#include <atomic>
#include <thread>

using namespace SOUI;
using testsupport::PumpUntil;

namespace {

// Rows of strings; records what the list asked and which rows were clicked.
class TestAdapter : public SAdapterBase {
public:
    explicit TestAdapter(std::vector<SStringW> rows) : rows(std::move(rows)) {}
    int getCount() override { return (int)rows.size(); }
    SStringW getItemDesc(int position) override { return rows.at(position); }
    void getView(int position, SWindow* item, const pugi::xml_node& tpl) override
    {
        ++views;
        // A panel without children is new: it gets the template's children and its click
        // subscription once. Later calls for the same panel just refresh the text, so one click is
        // not recorded several times.
        if (item->GetChildrenCount() == 0) {
            item->InitFromXml(tpl);
            item->GetEventSet()->SubscribeEvent(EVT_ITEMPANEL_CLICK, &TestAdapter::OnClick, this);
        }
        if (SWindow* text = item->FindChildByID(1)) text->SetWindowText(rows[position]);
    }
    bool OnClick(SEvtArgs* evt)
    {
        // The cast relies on OnClick being subscribed to EVT_ITEMPANEL_CLICK and to no other
        // event.
        clicks.push_back(static_cast<EventItemPanelClick*>(evt)->iItem);
        return true;
    }
    // Tests change the rows directly and must then call notifyDataSetChanged, or the list keeps
    // showing the old state.
    std::vector<SStringW> rows;
    int views = 0;
    std::vector<int> clicks;
};

// The tests depend on these numbers. Five rows of 25 need 125 pixels, so dropHeight 75 shows three
// of them; the slider starts at 10 in a range of 5 to 50; the red text is what RedPixels looks
// for; and wantReturn is set on the rich edit but not on the single-line edit.
const wchar_t* kWidgetLayout =
    L"<SOUI width='400' height='300'><root colorBkgnd='#FFFFFF'>"
    L"<comboview name='cbx' pos='20,20,@100,@24' dropHeight='75' colorBkgnd='#F0F0F0'>"
    L"  <listStyle itemHeight='25'>"
    L"    <template colorHover='rgb(20,168,255)' colorSelected='rgb(5,158,255)'>"
    L"      <text id='1' pos='0,0,-0,-0' align='center' valign='center'/>"
    L"    </template>"
    L"  </listStyle>"
    L"</comboview>"
    L"<sliderbar name='slider' pos='20,80,@200,@30' min='5' max='50' value='10' showPercent='1'/>"
    L"<richedit name='re' pos='20,130,@200,@60' font='face:Tahoma,size:20' colorText='#FF0000'"
    L"          colorBkgnd='#FFFFFF' wantReturn='1'/>"
    L"<edit name='ed' pos='240,130,@120,@28' notifyChange='1' colorBkgnd='#FFFFFF'/>"
    L"</root></SOUI>";

// Converts the top-left corner from the host's client coordinates to the screen and keeps the
// size, since a shift of origin does not change it.
CRect ScreenRectOf(HWND host, const CRect& rc)
{
    POINT tl = {rc.left, rc.top};
    ClientToScreen(host, &tl);
    return CRect(tl, rc.Size());
}

// Collects the rich edit's notifications; on a change it asks for the natural size the
// way the text tool does (no wrapping, then EM_REQUESTRESIZE).
struct ResizeRecorder {
    explicit ResizeRecorder(SRichEdit* edit) : edit(edit)
    {
        edit->GetEventSet()->SubscribeEvent(EVT_RE_NOTIFY, &ResizeRecorder::OnNotify, this);
    }
    bool OnNotify(SEvtArgs* e)
    {
        auto* evt = static_cast<EventRENotify*>(e);
        if (evt->iNotify == EN_CHANGE) {
            ++changes;
            // The answer to EM_REQUESTRESIZE comes back as another EVT_RE_NOTIFY, this time with
            // EN_REQUESTRESIZE, and ends up in the branch below. Both codes must be enabled in the
            // edit's event mask, or nothing is recorded.
            edit->SSendMessage(EM_SETTARGETDEVICE, 0, 1);
            edit->SSendMessage(EM_REQUESTRESIZE);
        } else if (evt->iNotify == EN_REQUESTRESIZE) {
            // The rectangle is copied out, so tests can compare it after the notification has
            // returned.
            last = CRect(static_cast<REQRESIZE*>(evt->pv)->rc);
            ++resizes;
        }
        return true;
    }
    SRichEdit* edit;
    int changes = 0, resizes = 0;
    CRect last;
};

// Counts the pixels of a 32-bit top-down buffer that are mostly red.
int RedPixels(const DWORD* bits, int stride, const CRect& rc)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            DWORD p = bits[(size_t)y * stride + x];
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Pure red counts; white fails on green and blue, and so does a half-blended edge
            // pixel such as (255, 128, 128). The alpha byte is ignored. The rectangle is not
            // clipped here, so it must lie within the buffer.
            n += r > 180 && g < 90 && b < 90;
        }
    return n;
}

bool PutOnClipboard(UINT format, const void* data, size_t size)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    // SetClipboardData wants a movable block, unlocked before it is handed over. Once the call
    // succeeds the system owns the memory, which is why it is not freed here.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(mem), data, size);
    GlobalUnlock(mem);
    bool ok = SetClipboardData(format, mem) != nullptr;
    CloseClipboard();
    return ok;
}

// Gives each test a real 400 by 300 popup window holding the four widgets and a combo list of five
// rows. Tests in this class send messages straight to the window, so it is shown without being
// activated; the derived fixture brings it to the foreground for real input.
class WidgetHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetLayoutXml(kWidgetLayout);
        ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP, WS_EX_TOPMOST, 100, 100, 400, 300));
        host.ShowWindow(SW_SHOWNOACTIVATE);
        // Lay out now, so that the rectangles tests ask for are already valid without waiting for
        // a paint.
        host.UpdateLayoutNow();
        combo = host.FindChildByName2<SComboView>(L"cbx");
        slider = host.FindChildByName2<SSliderBar>(L"slider");
        edit = host.FindChildByName2<SRichEdit>(L"re");
        line = host.FindChildByName2<SEdit>(L"ed");
        // A fatal failure in SetUp makes the test body be skipped, so the tests use these pointers
        // without checking them again.
        ASSERT_TRUE(combo && slider && edit && line);
        // The fixture holds its own reference, so the adapter can still be inspected after the
        // host and its list are gone.
        adapter.Attach(new TestAdapter({L"12", L"14", L"16", L"18", L"20"}));
        combo->GetListView()->SetAdapter(adapter);
    }
    // Some tests destroy the host themselves, so this can be a second call on a window that is
    // already gone.
    void TearDown() override { host.DestroyWindow(); }
    SHostWnd host;
    SComboView* combo = nullptr;
    SSliderBar* slider = nullptr;
    SRichEdit* edit = nullptr;
    SEdit* line = nullptr;
    SAutoRefPtr<TestAdapter> adapter;
};

}  // namespace

// ---- arithmetic --------------------------------------------------------------------------

TEST(WidgetLogic, SliderMapsValuesAndPointsBothWays)
{
    struct Case {
        bool vertical, inRail;
        CRect client;
        CSize thumb;
    };
    // The clients start at non-zero offsets in the first and third case, which exposes a formula
    // that forgets the origin. The second is tight: a 14-pixel thumb in 95 pixels can travel 81,
    // for 45 steps, so there is still more than one pixel per value and the round trip can be
    // exact.
    const Case cases[] = {
        {false, true, CRect(10, 0, 210, 30), CSize(10, 30)},
        {false, false, CRect(0, 0, 95, 30), CSize(14, 14)},
        {true, true, CRect(0, 20, 20, 220), CSize(20, 8)},
    };
    for (const Case& c : cases) {
        SliderGeometry g;
        g.client = c.client;
        g.thumb = c.thumb;
        g.vertical = c.vertical;
        g.thumbInRail = c.inRail;
        g.minValue = 5;
        g.maxValue = 50;
        // Every value's thumb stays inside, and the thumb's centre reads back as the value.
        for (int v = 5; v <= 50; ++v) {
            CRect t = g.ThumbRect(v);
            CRect both;
            both.IntersectRect(t, c.client);
            // The intersection equals the thumb's rectangle exactly when the thumb lies wholly
            // inside the client.
            EXPECT_EQ(t, both) << "value " << v;
            EXPECT_EQ(v, g.ValueAt(t.CenterPoint())) << "value " << v;
        }
        // The conditional yields 5 if values below the range give the same thumb as the minimum,
        // and 0, a failure, if they do not.
        EXPECT_EQ(5, g.ThumbRect(-100) == g.ThumbRect(5) ? 5 : 0);  // clamped
        EXPECT_EQ(g.ThumbRect(50), g.ThumbRect(1000));
        EXPECT_EQ(5, g.ValueAt(CPoint(-500, -500)));
        EXPECT_EQ(50, g.ValueAt(CPoint(5000, 5000)));
        // A drag moves the value by the distance the pointer went, wherever it grabbed the thumb.
        CPoint grab = g.ThumbRect(10).TopLeft();
        // 10000 pixels is far beyond each of the rails, so the drag must stop at the maximum of
        // 50. With no movement the value stays 10, even though the grab point is the thumb's
        // corner and not its centre.
        CPoint distant = c.vertical ? CPoint(grab.x, grab.y + 10000) : CPoint(grab.x + 10000, grab.y);
        EXPECT_EQ(50, g.DragValue(10, grab, distant));
        EXPECT_EQ(10, g.DragValue(10, grab, grab));
        // Out of the rail the rail is shortened by half a thumb at each end.
        CRect rail = g.RailRect();
        // In the second case this is 14 / 2 = 7, so the rail starts at 7; in the other two the
        // inset is 0 and the rail starts at the client's edge.
        int inset = c.inRail ? 0 : (c.vertical ? c.thumb.cy : c.thumb.cx) / 2;
        EXPECT_EQ((c.vertical ? c.client.top : c.client.left) + inset, c.vertical ? rail.top : rail.left);
    }
    SliderGeometry empty;  // a range of one value and a zero-size client do not divide by zero
    empty.minValue = empty.maxValue = 7;
    EXPECT_EQ(7, empty.ValueAt(CPoint(3, 3)));
}

TEST(WidgetLogic, ListRowsAndScrolling)
{
    ListGeometry g;
    g.itemHeight = 25;
    g.count = 10;
    g.viewHeight = 75;
    // Ten rows of 25 are 250 pixels high; minus the 75 visible, that leaves 175 to scroll.
    EXPECT_EQ(175, g.MaxScroll());
    struct {
        // Each entry is a y in the view, the scroll offset and the expected row. For example (74,
        // 175) is content pixel 249, and 249 / 25 gives row 9; (10, 30) is pixel 40, row 1. A y of
        // 75 or -1 lies outside the view and gives -1, although row 3 does exist just below.
        int y, scroll, index;
    } hits[] = {{0, 0, 0},   {24, 0, 0},  {25, 0, 1},   {74, 0, 2}, {75, 0, -1},
                {-1, 0, -1}, {0, 175, 7}, {74, 175, 9}, {10, 30, 1}};
    for (auto& h : hits) EXPECT_EQ(h.index, g.IndexAt(h.y, h.scroll)) << h.y << "/" << h.scroll;
    EXPECT_EQ(0, g.ScrollToShow(0, 100));
    EXPECT_EQ(175, g.ScrollToShow(9, 0));
    // Row 4 ends at 125, and 125 - 75 = 50. At offset 60 the view covers 60 to 135, which already
    // contains the row's 100 to 125.
    EXPECT_EQ(50, g.ScrollToShow(4, 0));   // just enough to show row 4 at the bottom
    EXPECT_EQ(60, g.ScrollToShow(4, 60));  // already visible: no move
    EXPECT_EQ(0, g.ClampScroll(-5));
    g.count = 2;  // fewer rows than room
    EXPECT_EQ(0, g.MaxScroll());
    // Two rows end at 50, so y = 60 is inside the view but below the last row.
    EXPECT_EQ(-1, g.IndexAt(60, 0));
}

TEST(WidgetLogic, MenuLoadsItsItemsAndScalesItsSizes)
{
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(SStringW(L"SMenu:test_menu")));
    const auto& items = menu.GetItems();
    ASSERT_EQ(6u, items.size());
    const int ids[] = {1, 2, 4, 0, 3, 5};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(ids[i], items[i]->id) << i;
    EXPECT_TRUE(items[3]->separator);
    EXPECT_EQ(L"复制到剪切板(Copy)", items[0]->text);
    EXPECT_EQ(6, GetMenuItemCount(menu.GetHMenu()));
    const SMenuMetrics& m = menu.GetMetrics();
    EXPECT_EQ(40, m.itemHeight);
    EXPECT_EQ(160, m.maxWidth);

    SMenuItemData item;
    EXPECT_EQ(CSize(m.TextLeft() + 50 + 8 + 20, 40), m.ItemSize(item, 50));
    SMenuItemData sep;
    sep.separator = true;
    EXPECT_EQ(m.sepHeight, m.ItemSize(sep, 0).cy);
    EXPECT_EQ(80, m.Scaled(200).ItemSize(item, 10).cy);
    // An item as wide as its text needs at every scale (icon column, text, margin, arrow
    // room), up to maxWidth and to the room where the menu shows.
    struct {
        int scale, maxWidth, room, text, width;
    } cases[] = {
        {100, 0, 0, 300, 36 + 300 + 8 + 20},  // no limit
        // The margins and the icon column scale; the text is measured in the scaled font.
        {125, 0, 0, 300, 45 + 300 + 10 + 25},
        {200, 0, 0, 300, 72 + 300 + 16 + 40},
        {100, 0, 250, 300, 250},                 // the monitor's room
        {100, 160, 0, 1000, 160},                // a menu that asks for a limit
        {200, 160, 0, 1000, 320},                // scaled with the menu
        {100, 160, 100, 1000, 100},              // the tighter of the two
        {100, 160, 1000, 50, 36 + 50 + 8 + 20},  // short texts keep their width
    };
    for (const auto& c : cases) {
        SMenuMetrics at = m;
        at.maxWidth = c.maxWidth;
        EXPECT_EQ(c.width, at.Scaled(c.scale).Within(c.room).ItemSize(item, c.text).cx)
            << c.scale << "% maxWidth " << c.maxWidth << " room " << c.room << " text " << c.text;
    }
    EXPECT_FALSE(SMenu().LoadMenu(SStringW(L"SMenu:no_such_menu")));
}

// ---- list, adapter and drop-down without the pointer --------------------------------------

TEST_F(WidgetHost, ComboBuildsItsListFromListStyleAndTheAdapterFillsIt)
{
    // The list exists and is filled while the drop-down is still closed, so rows can be checked
    // without opening a window.
    SListView* list = combo->GetListView();
    EXPECT_EQ(SComboView::kListId, list->GetID());
    EXPECT_TRUE(list->IsHotTrack());
    EXPECT_EQ(combo, list->GetOwner());
    EXPECT_EQ(25, list->GetItemHeight());
    EXPECT_EQ(RGBA(20, 168, 255, 255), list->GetHoverColor());
    ASSERT_EQ(5, list->GetItemCount());
    EXPECT_EQ(L"16", list->GetItemPanel(2)->FindChildByID(1)->GetWindowText());
    // One observer, the list: a second registration would make it handle each change twice.
    EXPECT_EQ(1u, adapter->ObserverCount());

    combo->SetCurSel(2);
    EXPECT_EQ(L"16", combo->GetCurText());
    EXPECT_EQ(2, list->GetSel());
    // Index 9 of five rows clears the earlier selection of row 2 instead of keeping it.
    combo->SetCurSel(9);  // out of range: nothing selected
    EXPECT_EQ(-1, combo->GetCurSel());

    // Rows follow the adapter.
    adapter->rows.push_back(L"22");
    adapter->notifyDataSetChanged();
    EXPECT_EQ(6, list->GetItemCount());
    EXPECT_EQ(L"22", list->GetItemPanel(5)->FindChildByID(1)->GetWindowText());
    adapter->rows.resize(2);
    adapter->notifyDataSetChanged();
    EXPECT_EQ(2, list->GetItemCount());
    // Invalidating empties the list although the adapter still holds two rows.
    adapter->notifyDataSetInvalidated();
    EXPECT_EQ(0, list->GetItemCount());

    // The list lets go of the adapter when it goes.
    host.DestroyWindow();
    EXPECT_EQ(0u, adapter->ObserverCount());
}

TEST_F(WidgetHost, DropDownOpensUnderTheComboAndGoesAwayWithoutALeak)
{
    combo->DropDown();
    ASSERT_TRUE(combo->IsDropdown());
    // Keep the handle itself: after CloseUp it is what IsWindow is asked about.
    HWND drop = combo->GetDropDownWnd()->GetHwnd();
    ASSERT_TRUE(IsWindowVisible(drop));
    RECT wr;
    GetWindowRect(drop, &wr);
    // The combo's rectangle is relative to the host, while the drop-down is a window of its own
    // with screen coordinates.
    CRect under = ScreenRectOf(host, combo->GetWindowRect());
    EXPECT_EQ(under.left, wr.left);
    EXPECT_EQ(under.bottom, wr.top);
    EXPECT_EQ(75 + 2, wr.bottom - wr.top);  // dropHeight limits five rows of 25 (plus the border)
    // The list moves into the drop-down's window while that is open. Closing takes it out again
    // and leaves it without a parent, so it outlives the window and can be shown in the next one.
    EXPECT_EQ(combo->GetListView()->GetParent(), combo->GetDropDownWnd()->GetRoot());
    combo->CloseUp();
    EXPECT_FALSE(combo->IsDropdown());
    EXPECT_EQ(nullptr, combo->GetListView()->GetParent());
    // The window may go a little after CloseUp returns, so wait for it while pumping.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(drop); }));

    // Open when the host goes: the drop-down goes too.
    combo->DropDown();
    drop = combo->GetDropDownWnd()->GetHwnd();
    host.DestroyWindow();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(drop); }));
}

// ---- rich edit ---------------------------------------------------------------------------

TEST_F(WidgetHost, RichEditTakesTypedMessagesAndAsksForItsSize)
{
    ASSERT_NE(nullptr, edit->GetTextServices()) << "riched20 text services";
    // The text services send these two notifications only when the mask asks for them; the bits
    // already set are kept.
    edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE | ENM_REQUESTRESIZE);
    ResizeRecorder rec(edit);
    edit->SetFocus();
    auto type = [&](const wchar_t* s) {
        // The message goes to the host's window, which passes it to the focused widget; that is
        // why focus is set before typing. SendMessageW returns after handling, so results can be
        // checked without pumping.
        for (; *s; ++s) SendMessageW(host, WM_CHAR, *s, 1);
    };
    type(L"ab");
    EXPECT_EQ(L"ab", edit->GetWindowText());
    ASSERT_GT(rec.changes, 0);
    ASSERT_GT(rec.resizes, 0);
    CRect small = rec.last;
    type(L"cdefghij");
    EXPECT_GT(rec.last.Width(), small.Width()) << "wider with more text";
    CRect oneLine = rec.last;
    SendMessageW(host, WM_KEYDOWN, VK_RETURN, 1);
    type(L"x");
    EXPECT_GT(rec.last.Height(), oneLine.Height()) << "taller with a second line";

    // Undo inside the text, through the text services.
    SStringW typed = edit->GetWindowText();
    // Only the start and the last character are compared, which leaves open how the line break
    // between them is stored.
    EXPECT_EQ(0u, typed.find(L"abcdefghij"));
    EXPECT_EQ(L'x', typed.back());
    edit->SSendMessage(EM_UNDO);
    // How much one undo takes back is up to the text services, so it is enough that the text
    // differs; redo must restore it exactly.
    EXPECT_NE(typed, edit->GetWindowText());
    edit->SSendMessage(EM_REDO);
    EXPECT_EQ(typed, edit->GetWindowText());

    // The single-line edit: notifies changes, ignores Enter.
    int lineChanges = 0;
    struct Counter {
        int* n;
        bool On(SEvtArgs* e)
        {
            *n += static_cast<EventRENotify*>(e)->iNotify == EN_CHANGE;
            return true;
        }
    } counter{&lineChanges};
    line->GetEventSet()->SubscribeEvent(EVT_RE_NOTIFY, &Counter::On, &counter);
    line->SetFocus();
    type(L"120");
    // This edit has no wantReturn in the layout, so Enter must leave the text at "120".
    SendMessageW(host, WM_CHAR, L'\r', 1);
    EXPECT_EQ(L"120", line->GetWindowText());
    // At least one notification for each of the three characters; extra ones are allowed.
    EXPECT_GE(lineChanges, 3);
}

TEST_F(WidgetHost, RichEditDrawsItsTextIntoAnotherDeviceContext)
{
    edit->SetWindowText(L"HHHH");
    // A white 32-bit picture; the text goes at (10, 10) in it.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 300;
    // A negative height makes the rows run top-down, so pixel (x, y) is at y * 300 + x, as
    // RedPixels expects.
    bi.bmiHeader.biHeight = -100;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bmp);
    memset(bits, 0xFF, 300 * 100 * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    CRect at(10, 10, 10 + 200, 10 + 60);
    EXPECT_EQ(S_OK, edit->DrawToDC(dc, at));
    // GDI may batch its drawing; flush it before reading the bitmap's memory directly.
    GdiFlush();
    const DWORD* px = (const DWORD*)bits;
    EXPECT_GT(RedPixels(px, 300, at), 40) << "red text inside the rectangle";
    // The strips above, left and right of the target must stay free of red, so text drawn at the
    // wrong origin or past the rectangle shows up here.
    EXPECT_EQ(0, RedPixels(px, 300, CRect(0, 0, 300, 10)));
    EXPECT_EQ(0, RedPixels(px, 300, CRect(0, 10, 10, 100)));
    EXPECT_EQ(0, RedPixels(px, 300, CRect(210, 0, 300, 100)));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);

    // The host's own paint shows the same text at the widget's place, opaque.
    host.RedrawNow();
    IBitmapS* back = host.GetBackBuffer();
    // Taken while the edit is visible, so the same area can be examined again once it is hidden.
    // The back buffer pointer is reused too, so the next redraw must paint into the same bitmap.
    CRect text = edit->GetTextRect();
    EXPECT_GT(RedPixels((const DWORD*)back->GetPixelBits(), back->Width(), text), 40);

    // Hidden, it draws nothing into the host.
    edit->SetVisible(FALSE, TRUE);
    host.RedrawNow();
    EXPECT_EQ(0, RedPixels((const DWORD*)back->GetPixelBits(), back->Width(), text));
}

// Pixels of a 32-bit top-down buffer that are exactly `colour` (0x00RRGGBB), in a rectangle.
int PixelsOf(IBitmapS* buffer, DWORD colour, const CRect& rc)
{
    const DWORD* bits = (const DWORD*)buffer->GetPixelBits();
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) n += (bits[(size_t)y * buffer->Width() + x] & 0xFFFFFF) == colour;
    return n;
}

TEST_F(WidgetHost, RichEditDrawsItsCaretAndSelectionWhereTheTextGoes)
{
    auto placeOf = [&](int cp) {
        POINTL pt = {};
        edit->SSendMessage(EM_POSFROMCHAR, (WPARAM)&pt, cp);
        return CPoint(pt.x, pt.y);
    };
    edit->SetFocus();
    // Typed into a box too narrow for it, the text wraps; then the box grows to hold it on
    // one line, as the text tool's boxes do after every key.
    CRect narrow = edit->GetWindowRect();
    narrow.right = narrow.left + 40;
    edit->Move(&narrow);
    for (const wchar_t* s = L"abc def"; *s; ++s) SendMessageW(host, WM_CHAR, *s, 1);
    const int len = edit->GetTextLength();
    const CPoint wrappedEnd = placeOf(len);
    CRect wide = narrow;
    wide.right = wide.left + 300;
    edit->Move(&wide);
    host.RedrawNow();
    const CPoint end = placeOf(len);
    ASSERT_EQ(placeOf(0).y, end.y) << "one line once the box is wide";
    ASSERT_NE(wrappedEnd, end);
    const DWORD red = 0xFF0000;
    IBitmapS* back = host.GetBackBuffer();
    const int line = 16;  // rows of the caret, well inside the 20-pixel font's line
    EXPECT_EQ(line, PixelsOf(back, red, CRect(end.x, end.y + 2, end.x + 1, end.y + 2 + line)))
        << "the caret after the last character";
    EXPECT_EQ(0, PixelsOf(back, red, CRect(end.x + 2, end.y, wide.right, end.y + 2 + line))) << "nothing right of it";

    // A selection shows over its characters, whatever the widget's place in the host.
    edit->SetSel(len - 3, len);
    host.RedrawNow();
    const DWORD highlight = [] {
        COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
        return (DWORD)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    }();
    const CPoint from = placeOf(len - 3);
    const CRect selected(from.x, end.y, end.x, end.y + 2);  // the top rows: above the letters
    EXPECT_EQ(selected.Width() * selected.Height(), PixelsOf(back, highlight, selected));
    EXPECT_EQ(0, PixelsOf(back, highlight, CRect(wide.left, end.y, from.x - 1, end.y + line)));
}

TEST_F(WidgetHost, RichEditSurvivesBigPastesImagesAndLongKeyStreams)
{
    edit->SetFocus();
    // A picture on the clipboard.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 16 * 16 * 4, 0x80);
    auto* bih = (BITMAPINFOHEADER*)dib.data();
    *bih = {};
    bih->biSize = sizeof(*bih);
    bih->biWidth = 16;
    bih->biHeight = 16;
    bih->biPlanes = 1;
    bih->biBitCount = 32;
    ASSERT_TRUE(PutOnClipboard(CF_DIB, dib.data(), dib.size()));
    // Nothing is asserted about the picture itself; pasting and painting just have to get through.
    edit->SSendMessage(WM_PASTE);
    host.RedrawNow();

    // Keys of every kind, a composition message without an input method.
    for (int i = 0; i < 300; ++i) SendMessageW(host, WM_CHAR, i % 50 ? 0x20 + (i * 31) % 0x5F : 0x4E00 + i, 1);
    for (UINT vk : {VK_LEFT, VK_HOME, VK_END, VK_DELETE, VK_BACK, VK_TAB, VK_PRIOR, VK_NEXT})
        SendMessageW(host, WM_KEYDOWN, vk, 1);
    // The result string is announced, but no input method has supplied one; the edit has to cope
    // with finding nothing.
    SendMessageW(host, WM_IME_STARTCOMPOSITION, 0, 0);
    SendMessageW(host, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    SendMessageW(host, WM_IME_ENDCOMPOSITION, 0, 0);
    // 300 characters went in and the keys above delete just a few, so 200 leaves ample room.
    EXPECT_GT(edit->GetTextLength(), 200);

    // One megabyte of text in lines of 80. (Last: emptying such a text again takes Wine's
    // text services most of a minute.)
    std::wstring big(1 << 19, L'x');  // 512 Ki characters = 1 MB
    // Breaks go to index 80, 161, 242 and so on: 80 letters and one break make a step of 81.
    for (size_t i = 80; i < big.size(); i += 81) big[i] = L'\n';
    // The extra character is the terminating null that CF_UNICODETEXT requires.
    ASSERT_TRUE(PutOnClipboard(CF_UNICODETEXT, big.c_str(), (big.size() + 1) * sizeof(wchar_t)));
    edit->SSendMessage(WM_PASTE);
    // 524288 characters were pasted. The bound leaves some slack but would catch a paste cut short
    // by a text limit.
    EXPECT_GT(edit->GetTextLength(), 500000);
    host.RedrawNow();
    EXPECT_TRUE(IsWindow(host));
}

// ---- with the pointer and the keyboard ----------------------------------------------------

namespace {

class HostInputWidgets : public WidgetHost {
protected:
    void SetUp() override
    {
        WidgetHost::SetUp();
        // Injected keys go to the foreground window, so a test must not start before the host
        // really is in front.
        SetForegroundWindow(host);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == host.GetHwnd(); }));
        MoveTo(CPoint(380, 280));  // an empty spot
        // A condition that is never true turns PumpUntil into a fixed 50 ms of pumping, which
        // handles the pointer move before the test starts.
        PumpUntil([] { return false; }, 50);
    }
    // 100 is the position SetUp gave the host; a popup without a border has its client area start
    // at the same point.
    void MoveTo(CPoint client) { testsupport::MovePointer(100 + client.x, 100 + client.y); }
    void Click(CPoint client)
    {
        // Button events carry no position and act where the pointer is, so the move comes first.
        // All three are merely queued; the caller has to pump.
        MoveTo(client);
        testsupport::MouseButton(true, true);
        testsupport::MouseButton(true, false);
    }
};

// Receives the menu's WM_COMMAND.
struct CommandSink {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_COMMAND) Ids().push_back(LOWORD(w));
        return DefWindowProcW(h, m, w, l);
    }
    // The window procedure is static and has no object to reach, so the ids live in a
    // function-local static. They outlast the sink, and the constructor clears them.
    static std::vector<int>& Ids()
    {
        static std::vector<int> ids;
        return ids;
    }
    CommandSink()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"menu_test_owner";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 600, 100, 50, 50, nullptr,
                               nullptr, wc.hInstance, nullptr);
        Ids().clear();
    }
    ~CommandSink() { DestroyWindow(hwnd); }
    HWND hwnd;
};

// Waits (on its own thread, while the menu runs its loop) for the menu to show, then clicks.
void ClickWhenMenuShows(HMENU menu, int item, CPoint elsewhere, std::atomic<bool>* clicked)
{
    DWORD start = GetTickCount();
    RECT rc = {};
    while (GetTickCount() - start < 10000) {
        // #32768 is the system's window class for popup menus. Item 0 must also have a rectangle,
        // which shows that the menu is laid out.
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (popup && IsWindowVisible(popup) && GetMenuItemRect(nullptr, menu, 0, &rc)) break;
        Sleep(20);
    }
    if (item >= 0) GetMenuItemRect(nullptr, menu, item, &rc);
    CPoint at = item >= 0 ? CRect(rc).CenterPoint() : elsewhere;
    testsupport::MovePointer(at.x, at.y);
    Sleep(100);  // the menu tracks the hover before the press
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    *clicked = true;
}

}  // namespace

TEST_F(HostInputWidgets, SliderDraggedByItsThumbReportsThePositions)
{
    std::vector<int> positions;
    struct Rec {
        std::vector<int>* out;
        bool On(SEvtArgs* e)
        {
            out->push_back(static_cast<EventSliderPos*>(e)->nPos);
            return true;
        }
    } rec{&positions};
    slider->GetEventSet()->SubscribeEvent(EVT_SLIDER_POS, &Rec::On, &rec);
    CPoint grab = slider->GetThumbRect().CenterPoint();
    MoveTo(grab);
    testsupport::MouseButton(true, true);
    ASSERT_TRUE(PumpUntil([&] { return slider->IsDragging(); }));
    EXPECT_TRUE(positions.empty()) << "a press on the thumb does not move it";
    for (int dx = 20; dx <= 100; dx += 20) {
        // The 7 pixels of vertical drift must not matter, since a horizontal slider follows x
        // alone.
        MoveTo(CPoint(grab.x + dx, grab.y + 7));
        // The expected value is worked out from the starting value 10 and the whole distance since
        // the press, not from the previous step, so rounding errors cannot add up.
        int want = [&] {
            SliderGeometry g;
            g.client = slider->GetClientRect();
            g.thumb = slider->GetThumbRect().Size();
            g.minValue = 5;
            g.maxValue = 50;
            return g.DragValue(10, grab, CPoint(grab.x + dx, grab.y));
        }();
        // Wait for each step before the next move; Windows merges pending mouse moves, and
        // positions in between could be lost.
        ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() == want; })) << dx;
    }
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return !slider->IsDragging(); }));
    ASSERT_FALSE(positions.empty());
    // The drag goes steadily right, so reported positions may repeat but must not go back.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(slider->GetValue(), positions.back());
    EXPECT_GT(slider->GetValue(), 10);

    // A click on the rail jumps there; off the rail's end the value stops at the range.
    Click(CPoint(slider->GetClientRect().left + 1, grab.y));
    ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() == 5; }));
    EXPECT_EQ(5, positions.back());
}

TEST_F(HostInputWidgets, DropDownRowClickReachesTheAdapterAndClosesIt)
{
    std::vector<int> selections;
    struct Rec {
        std::vector<int>* out;
        bool On(SEvtArgs* e)
        {
            out->push_back(static_cast<EventCBSelChange*>(e)->nCurSel);
            return true;
        }
    } rec{&selections};
    combo->GetEventSet()->SubscribeEvent(EVT_CB_SELCHANGE, &Rec::On, &rec);
    Click(combo->GetWindowRect().CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return combo->IsDropdown(); }));
    HWND drop = combo->GetDropDownWnd()->GetHwnd();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(drop) != FALSE; }));
    RECT dr;
    GetWindowRect(drop, &dr);
    SListView* list = combo->GetListView();

    // Hover lights the row up; a click on row 2 goes to the adapter with index 2.
    CRect row2 = list->GetItemRect(2);
    // The row's rectangle is relative to the drop-down's window, so that window's screen origin is
    // added.
    CPoint onRow2(dr.left + row2.CenterPoint().x, dr.top + row2.CenterPoint().y);
    testsupport::MovePointer(onRow2.x, onRow2.y);
    ASSERT_TRUE(PumpUntil([&] { return list->GetHotItem() == 2; }));
    testsupport::MouseButton(true, true);
    testsupport::MouseButton(true, false);
    ASSERT_TRUE(PumpUntil([&] { return !adapter->clicks.empty(); }));
    // From here on nothing waits: once the adapter has its click, the selection event, the new
    // text and the closing must have happened too.
    EXPECT_EQ(std::vector<int>{2}, adapter->clicks);
    EXPECT_EQ(std::vector<int>{2}, selections);
    EXPECT_EQ(2, combo->GetCurSel());
    EXPECT_EQ(L"16", combo->GetCurText());
    EXPECT_FALSE(combo->IsDropdown());
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(drop); }));

    // Opened again and closed by a click elsewhere: no selection, no window left.
    Click(combo->GetWindowRect().CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return combo->IsDropdown(); }));
    drop = combo->GetDropDownWnd()->GetHwnd();
    // This point is right of the combo, which ends at x = 120, and on none of the other widgets.
    Click(CPoint(300, 60));
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsDropdown() && !IsWindow(drop); }));
    EXPECT_EQ(1u, adapter->clicks.size());
    // And a click on the combo while open closes it without opening it again.
    Click(combo->GetWindowRect().CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return combo->IsDropdown(); }));
    Click(combo->GetWindowRect().CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsDropdown(); }));
    // The press that closes the list could also open it again; 200 ms of pumping gives a late
    // reopening the chance to show itself.
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(combo->IsDropdown());
}

TEST_F(HostInputWidgets, MenuShownAtAPointSendsTheClickedItemsId)
{
    CommandSink owner;
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(SStringW(L"SMenu:test_menu")));
    std::atomic<bool> clicked{false};
    // TrackPopupMenu blocks in its own loop until the menu closes, so the click has to come from
    // another thread. That thread uses the menu's handle and the flag, so it is joined while both
    // still exist.
    std::thread clicker(ClickWhenMenuShows, menu.GetHMenu(), 2, CPoint(), &clicked);
    UINT id = menu.TrackPopupMenu(0, 150, 150, owner.hwnd);
    clicker.join();
    EXPECT_EQ(4u, id);  // the third item: "重新截图(Retry)"
    // The chosen id is returned and also reaches the owner as WM_COMMAND, which may still be
    // queued when the call returns.
    ASSERT_TRUE(PumpUntil([&] { return !CommandSink::Ids().empty(); }));
    EXPECT_EQ(std::vector<int>{4}, CommandSink::Ids());

    // Closed by a click elsewhere: no command, no menu window left.
    std::thread away(ClickWhenMenuShows, menu.GetHMenu(), -1, CPoint(700, 500), &clicked);
    id = menu.TrackPopupMenu(0, 150, 150, owner.hwnd, 200);
    away.join();
    EXPECT_EQ(0u, id);
    PumpUntil([] { return false; }, 200);
    // The one entry is still the 4 from the first menu; the pause before gave a late command time
    // to arrive.
    EXPECT_EQ(1u, CommandSink::Ids().size());
    HWND popup = FindWindowW(L"#32768", nullptr);
    // The class may still have a hidden window, so a handle that is found but not visible is
    // accepted.
    EXPECT_TRUE(!popup || !IsWindowVisible(popup));
}

TEST_F(HostInputWidgets, TypingIntoTheRichEditGrowsItsRequestedSize)
{
    edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE | ENM_REQUESTRESIZE);
    ResizeRecorder rec(edit);
    Click(edit->GetWindowRect().CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return edit->IsFocused(); }));
    // Letter keys have the code of the capital letter; pressed without Shift they type lower case,
    // hence "wine".
    for (WORD vk : {'W', 'I', 'N', 'E'}) testsupport::KeyPress(vk);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetWindowText().size() == 4; }));
    EXPECT_EQ(L"wine", edit->GetWindowText());
    int width4 = rec.last.Width();
    EXPECT_GT(width4, 0);
    for (WORD vk : {'W', 'W', 'W', 'W'}) testsupport::KeyPress(vk);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetWindowText().size() == 8; }));
    EXPECT_GT(rec.last.Width(), width4);
    // Ctrl+A, Delete: the text services' own keys.
    INPUT in[4] = {};
    for (auto& i : in) i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_CONTROL;
    in[1].ki.wVk = 'A';
    in[2].ki.wVk = 'A';
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_CONTROL;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
    testsupport::KeyPress(VK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetWindowText().empty(); }));
}
