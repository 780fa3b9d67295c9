// The scrolling mode's edge to the system: which keys its hook observer takes (and their
// releases) and which it leaves to the page, what it reports of the person's input; the region
// taken from the live screen on the second monitor.
#include "region_take.h"
#include "scroll_key_filter.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool g_ctrl = false;
bool CtrlInTable(int key) { return key == VK_CONTROL && g_ctrl; }

int Key(ScrollKeyFilter& filter, DWORD vk, bool down, DWORD flags = 0)
{
    KBDLLHOOKSTRUCT key{};
    key.vkCode = vk;
    key.flags = flags | (down ? 0 : LLKHF_UP);
    return filter.OnKeyboardEvent(HC_ACTION, down ? WM_KEYDOWN : WM_KEYUP, reinterpret_cast<LPARAM>(&key));
}

TEST(ScrollKeyFilter, TakesTheModesKeysOnlyAndLetsTheRestThrough)
{
    struct Case {
        const char* what;
        DWORD vk;
        bool ctrl;
        bool alt;
        int verdict;
        std::vector<ScrollCommand> commands;
    };
    const Case cases[] = {
        {"Enter finishes", VK_RETURN, false, false, kHookSwallow, {ScrollCommand::Finish}},
        {"Space pins", VK_SPACE, false, false, kHookSwallow, {ScrollCommand::Pin}},
        {"Ctrl+S saves", 'S', true, false, kHookSwallow, {ScrollCommand::Save}},
        {"A scrolls by itself", 'A', false, false, kHookSwallow, {ScrollCommand::AutoScroll}},
        {"Esc cancels", VK_ESCAPE, false, false, kHookSwallow, {ScrollCommand::Cancel}},
        {"S alone is the page's", 'S', false, false, kHookPass, {}},
        {"Ctrl+A is the page's", 'A', true, false, kHookPass, {}},
        {"Alt+Enter is the page's", VK_RETURN, false, true, kHookPass, {}},
        {"Page Down is the page's", VK_NEXT, false, false, kHookPass, {}},
        {"the arrows are the page's", VK_DOWN, false, false, kHookPass, {}},
        {"Ctrl itself is the page's", VK_CONTROL, true, false, kHookPass, {}},
    };
    for (const Case& c : cases) {
        std::vector<ScrollCommand> commands;
        int keys = 0;
        ScrollKeyFilter filter([&](ScrollCommand command) { commands.push_back(command); },
                               [&](PersonInput input, POINT) { keys += input == PersonInput::Key; }, &CtrlInTable);
        g_ctrl = c.ctrl;
        EXPECT_EQ(Key(filter, c.vk, true, c.alt ? LLKHF_ALTDOWN : 0), c.verdict) << c.what;
        EXPECT_EQ(commands, c.commands) << c.what;
        // A key the page gets stops automatic scrolling; the mode's own keys are their commands.
        EXPECT_EQ(keys, c.commands.empty() ? 1 : 0) << c.what;
        // Held down, the key repeats its press before it is let go: a command is asked once.
        EXPECT_EQ(Key(filter, c.vk, true, c.alt ? LLKHF_ALTDOWN : 0), c.verdict) << c.what << " (repeated)";
        EXPECT_EQ(commands, c.commands) << c.what << ": a repeated press asked again";
        // The release goes where the press went, with Ctrl let go first or not.
        g_ctrl = false;
        EXPECT_EQ(Key(filter, c.vk, false), c.verdict) << c.what << " (release)";
        EXPECT_EQ(commands, c.commands) << c.what << ": a release asks nothing";
    }
}

TEST(ScrollKeyFilter, ReportsPressesAndTheWheelWhereTheyAreAndSwallowsNoneOfThem)
{
    std::vector<PersonInput> inputs;
    std::vector<LONG> xs;
    ScrollKeyFilter filter(
        nullptr,
        [&](PersonInput input, POINT at) {
            inputs.push_back(input);
            xs.push_back(at.x);
        },
        &CtrlInTable);
    MSLLHOOKSTRUCT mouse{};
    const LPARAM lp = reinterpret_cast<LPARAM>(&mouse);
    LONG x = -1930;  // the pointer on a monitor left of the main one
    for (WPARAM m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL, WM_RBUTTONDOWN, WM_MOUSEHWHEEL}) {
        mouse.pt = POINT{++x, 10};
        EXPECT_EQ(filter.OnMouseEvent(HC_ACTION, m, lp), kHookPass);
    }
    EXPECT_EQ(inputs, (std::vector<PersonInput>{PersonInput::Press, PersonInput::Wheel, PersonInput::Press,
                                                PersonInput::Wheel}));
    EXPECT_EQ(xs, (std::vector<LONG>{-1928, -1926, -1925, -1924}));
}

// A window on the second monitor that paints a pattern the test computes.
LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) SetPixelV(dc, x, y, RGB(x * 3, y * 4, (x + y) & 0xFF));
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(RegionTake, TakesTheLiveScreenOfAnyMonitor)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"region_take_pattern";
    RegisterClassW(&wc);
    const RECT at{2300, 300, 2380, 360};
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, at.left, at.top,
                                  80, 60, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    RegionTake take;
    // Part of the window: from its pixel (10, 5), 50 x 40.
    const RECT region{at.left + 10, at.top + 5, at.left + 60, at.top + 45};
    ASSERT_TRUE(WaitUntil([&] {
        if (!take.Take(region)) return false;
        const PixelRows p = take.Pixels();
        return p.At(49, 39) == (((59u * 3) << 16) | ((44u * 4) << 8) | 103u);
    })) << "the screen never showed the window";
    const PixelRows p = take.Pixels();
    ASSERT_EQ(p.width, 50);
    ASSERT_EQ(p.height, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const int wx = x + 10, wy = y + 5;
            ASSERT_EQ(p.At(x, y), ((wx * 3u) << 16) | ((wy * 4u) << 8) | ((wx + wy) & 0xFF)) << x << "," << y;
        }
    DestroyWindow(window);
}

}  // namespace
