// The capture dialog's keys: which command a key chooses (its modifiers, whether a text box
// has the keys, the hook's chords apart); for precision, what the arrow keys act on, how far
// the pointer and a fixed region step (clamped to the monitor, never below one pixel), and the
// texts of a copied colour.
#include "capture_commands.h"
#include "capture_keys.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// The second monitor of the bench, off the desktop's origin.
const RECT kMonitor{1920, 0, 3200, 1024};
// Its canvas.
const RECT kCanvas{0, 0, 1280, 1024};

// Rows shaped as the dialog's command table writes them.
struct Row {
    const char* name;
    KeyChord key;
    bool (*keyWhen)(const CaptureState&);
};
const Row kRows[] = {
    {"undo", {'Z', Mod::Down, Mod::Up}, NotTyping},
    {"undo all", {'Z', Mod::Down, Mod::Down, Mod::Any, true}, NotTyping},
    {"save", {'S', Mod::Down}, nullptr},
    {"end typing", {VK_ESCAPE}, Typing},
    {"escape", {VK_ESCAPE}, NotTyping},
    {"finish", {VK_RETURN}, NotTyping},
    {"hex colour", {'C', Mod::Up, Mod::Up, Mod::Up}, LoupeShowing},
    {"decimal colour", {'C', Mod::Up, Mod::Up, Mod::Down}, LoupeShowing},
    {"no key", {}, nullptr},
};

TEST(CommandForKey, TheChordTheStateAndTheHookChooseTheRow)
{
    struct Case {
        UINT vk;
        bool ctrl, alt, typing, fromHook;
        const char* row;  // null: no command
        bool shift = false, loupe = false;
    };
    const Case cases[] = {
        {'Z', true, false, false, false, "undo"},
        {'Z', true, false, true, false, nullptr},  // the text box's own undo
        {'Z', false, false, false, false, nullptr},
        {'Z', true, true, false, false, nullptr},  // Ctrl+Alt+Z is not undo, and comes from the hook
        {'Z', true, true, false, true, "undo all"},
        {'Z', true, false, false, true, nullptr},
        {'S', true, false, true, false, "save"},  // saving works while typing too
        {'S', true, true, false, false, "save"},
        {'S', false, false, false, false, nullptr},
        {VK_ESCAPE, false, false, true, false, "end typing"},
        {VK_ESCAPE, true, false, false, false, "escape"},  // any modifiers
        {VK_RETURN, false, false, true, false, nullptr},   // a new line in the box
        {VK_RETURN, false, true, false, false, "finish"},
        {'C', false, false, false, false, "hex colour", false, true},
        {'C', false, false, false, false, "decimal colour", true, true},
        {'C', false, false, false, false, nullptr, false, false},  // no loupe: no colour
        {'C', true, false, false, false, nullptr, false, true},    // Ctrl+C is no colour copy
        {0, false, false, false, false, nullptr},                  // a row without a key matches nothing
    };
    for (const Case& c : cases) {
        CaptureState state;
        state.typing = c.typing;
        state.loupeShowing = c.loupe;
        const Row* row =
            CommandForKey(kRows, std::size(kRows), c.vk, Modifiers{c.ctrl, c.alt, c.shift}, state, c.fromHook);
        EXPECT_STREQ(row ? row->name : nullptr, c.row)
            << "key " << c.vk << (c.ctrl ? " ctrl" : "") << (c.alt ? " alt" : "") << (c.shift ? " shift" : "")
            << (c.typing ? " typing" : "") << (c.loupe ? " loupe" : "") << (c.fromHook ? " from the hook" : "");
    }
}

// Only a fixed region tells Ctrl apart: the same state gives Region without it and RegionEdge with
// it, while before the press the target is Pointer either way. A running drag wins over the state
// before the press, so a selection being drawn is not disturbed by the arrows.
TEST(ArrowTarget, PointerBeforeThePressRegionAfterItNothingWhileOthersHaveTheKeys)
{
    struct Case {
        const char* what;
        UINT vk;
        // Going by the rows, its four flags in order are: before the press, a drag running, a
        // drawing picked up, a text box typing. All false means a fixed region with nothing else
        // using the keys.
        ArrowState state;
        bool ctrl;
        ArrowTarget target;
    };
    const Case cases[] = {
        {"before the press", VK_LEFT, {true, false, false, false}, false, ArrowTarget::Pointer},
        {"before the press, Ctrl changes nothing", VK_DOWN, {true, false, false, false}, true, ArrowTarget::Pointer},
        {"during a drag selection", VK_LEFT, {true, true, false, false}, false, ArrowTarget::None},
        {"fixed region", VK_UP, {false, false, false, false}, false, ArrowTarget::Region},
        {"fixed region with Ctrl", VK_RIGHT, {false, false, false, false}, true, ArrowTarget::RegionEdge},
        {"a drawing picked up nudges that", VK_RIGHT, {false, false, true, false}, false, ArrowTarget::None},
        {"a text box typing", VK_LEFT, {false, false, false, true}, true, ArrowTarget::None},
        {"while the region is dragged", VK_LEFT, {false, true, false, false}, false, ArrowTarget::None},
        {"not an arrow", 'C', {true, false, false, false}, false, ArrowTarget::None},
        {"not an arrow on a region", VK_HOME, {false, false, false, false}, true, ArrowTarget::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ArrowTargetFor(c.vk, c.state, c.ctrl), c.target) << c.what;
}

TEST(ArrowStep, OnePixelTenWithShiftNoneForOtherKeys)
{
    EXPECT_EQ(ArrowStep(VK_LEFT, false), (POINT{-1, 0}));
    EXPECT_EQ(ArrowStep(VK_RIGHT, true), (POINT{10, 0}));
    EXPECT_EQ(ArrowStep(VK_UP, true), (POINT{0, -10}));
    EXPECT_EQ(ArrowStep(VK_DOWN, false), (POINT{0, 1}));
    // A zero step even with Shift, so a key that is no arrow cannot move anything by the larger
    // distance.
    EXPECT_EQ(ArrowStep('C', true), (POINT{0, 0}));
}

// Positions are desktop coordinates and the monitor's right and bottom are exclusive, so the last
// pixel is (3199, 1023). Ten left from x 1925 would be 1915 and is held at 1920; ten down from y
// 1020 would be 1030 and is held at 1023.
TEST(StepPointer, StaysOnTheMonitorsPixels)
{
    struct Case {
        const char* what;
        POINT from;
        UINT vk;
        bool shift;
        POINT to;
    };
    // The last row shows that both axes are clamped, not just the one stepped along: (1890, 300)
    // stepped down is (1890, 301), and x is then brought to 1920.
    const Case cases[] = {
        {"one right", {2500, 500}, VK_RIGHT, false, {2501, 500}},
        {"ten up", {2500, 500}, VK_UP, true, {2500, 490}},
        {"ten left stops at the left edge", {1925, 500}, VK_LEFT, true, {1920, 500}},
        {"right from the last column stays", {3199, 500}, VK_RIGHT, false, {3199, 500}},
        {"ten down stops on the last row", {2500, 1020}, VK_DOWN, true, {2500, 1023}},
        {"up from the top row stays", {2500, 0}, VK_UP, false, {2500, 0}},
        {"beyond the left edge comes back onto the monitor", {1890, 300}, VK_DOWN, false, {1920, 301}},
    };
    for (const Case& c : cases) EXPECT_EQ(StepPointer(c.from, ArrowStep(c.vk, c.shift), kMonitor), c.to) << c.what;
}

// Regions are in canvas coordinates, starting at 0 whatever the monitor's place on the desktop.
// Their right and bottom are exclusive, so they may equal 1280 and 1024, one more than the last
// pixel a pointer can reach.
TEST(StepRegion, MovesWholeOrByItsRightAndBottomEdgesInsideTheMonitor)
{
    struct Case {
        const char* what;
        RECT from;
        UINT vk;
        bool shift, ctrl;
        RECT to;
    };
    // Far enough from each edge of the canvas that a step of ten is never cut short; rows that
    // test a limit bring their own rectangle.
    const RECT r{100, 200, 300, 260};
    // A move shortens the step rather than the region: left 4 stepped by -10 moves only 4, giving
    // 0 to 50, still 50 wide. A resize holds left and top and keeps right at least left + 1: 105 -
    // 10 would be 95, so it becomes 101.
    const Case cases[] = {
        {"one right", r, VK_RIGHT, false, false, {101, 200, 301, 260}},
        {"ten up", r, VK_UP, true, false, {100, 190, 300, 250}},
        {"ten left stops at the left edge with the size kept", {4, 10, 54, 40}, VK_LEFT, true, false, {0, 10, 50, 40}},
        {"ten down stops at the bottom edge", {10, 1020, 60, 1023}, VK_DOWN, true, false, {10, 1021, 60, 1024}},
        {"right at the right edge stays", {1180, 10, 1280, 40}, VK_RIGHT, false, false, {1180, 10, 1280, 40}},
        {"Ctrl right widens", r, VK_RIGHT, false, true, {100, 200, 301, 260}},
        {"Ctrl left narrows", r, VK_LEFT, false, true, {100, 200, 299, 260}},
        {"Ctrl Shift down makes it ten taller", r, VK_DOWN, true, true, {100, 200, 300, 270}},
        {"Ctrl Shift up makes it ten shorter", r, VK_UP, true, true, {100, 200, 300, 250}},
        {"Ctrl Shift left keeps one pixel", {100, 200, 105, 260}, VK_LEFT, true, true, {100, 200, 101, 260}},
        {"Ctrl up at one pixel tall stays", {100, 200, 300, 201}, VK_UP, false, true, {100, 200, 300, 201}},
        {"Ctrl Shift right stops at the right edge",
         {100, 200, 1275, 260},
         VK_RIGHT,
         true,
         true,
         {100, 200, 1280, 260}},
        {"Ctrl down at the bottom edge stays", {100, 200, 300, 1024}, VK_DOWN, false, true, {100, 200, 300, 1024}},
    };
    for (const Case& c : cases) {
        const POINT step = ArrowStep(c.vk, c.shift);
        // Both calls take the same signed step, so with Ctrl a left or up arrow shrinks the region
        // instead of moving its left or top edge.
        const RECT to = c.ctrl ? ResizeRegionByStep(c.from, step, kCanvas) : MoveRegionByStep(c.from, step, kCanvas);
        EXPECT_EQ(to, c.to) << c.what;
    }
}

TEST(ColourText, HexUpperCaseTwoDigitsAndDecimalWithSpaces)
{
    struct Case {
        BYTE r, g, b;
        const wchar_t* hex;
        const wchar_t* decimal;
    };
    // Small channels need the leading zero in hex but none in decimal: 10 is 0A and 7 is 07.
    // Unequal channels also catch a swapped red and blue.
    const Case cases[] = {
        {0, 0, 0, L"#000000", L"0, 0, 0"},
        {255, 16, 10, L"#FF100A", L"255, 16, 10"},
        {7, 171, 205, L"#07ABCD", L"7, 171, 205"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexColourText(c.r, c.g, c.b), c.hex);
        EXPECT_EQ(DecimalColourText(c.r, c.g, c.b), c.decimal);
    }
}

}  // namespace
