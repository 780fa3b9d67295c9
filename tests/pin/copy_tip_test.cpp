// The copy tip's fading without windows: the frames of a whole tip, and copies that come while
// a tip is on the window.
#include "copy_tip_animation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pin_tip;

namespace {

struct Frames {
    std::vector<int> alphas;
    std::vector<int> ys;  // -1: the tick did not move the tip
    int finishedAt = -1;
};

// Ticks until the tip is finished (at most `limit` ticks); `copyAt` ticks get a copy first.
Frames Play(CopyTipAnimation& tip, int limit, const std::vector<int>& copyAt = {})
{
    Frames r;
    for (int i = 0; i < limit; ++i) {
        for (int c : copyAt)
            if (c == i) tip.Copy(true);
        const TipFrame f = tip.Tick();
        r.alphas.push_back(f.alpha);
        r.ys.push_back(f.moved ? f.y : -1);
        if (f.finished) {
            r.finishedAt = i;
            break;
        }
    }
    return r;
}

std::vector<int> Slice(const std::vector<int>& v, size_t from, size_t count)
{
    return std::vector<int>(v.begin() + from, v.begin() + std::min(v.size(), from + count));
}

TEST(CopyTip, FadesInSlidingUpHoldsAndFadesOutRising)
{
    CopyTipAnimation tip;
    EXPECT_EQ(tip.Copy(false), CopyTipAnimation::CopyResult::Started);
    EXPECT_EQ(tip.StartOffset(), -97);
    const Frames r = Play(tip, 200);
    // 23 ticks of fade-in, 39 of hold, 7 of fade-out.
    ASSERT_EQ(r.finishedAt, 23 + 39 + 7 - 1);
    std::vector<int> fadeIn;
    for (int a = 8; a <= 184; a += 8) fadeIn.push_back(a);
    EXPECT_EQ(Slice(r.alphas, 0, 23), fadeIn);
    EXPECT_EQ(Slice(r.ys, 0, 13), (std::vector<int>{97, 93, 89, 85, 81, 77, 73, 70, 66, 63, 60, 57, 57}));
    EXPECT_EQ(Slice(r.alphas, 23, 39), std::vector<int>(39, 184));
    EXPECT_EQ(Slice(r.ys, 23, 39), std::vector<int>(39, -1));
    EXPECT_EQ(Slice(r.alphas, 62, 7), (std::vector<int>{156, 128, 100, 72, 44, 16, -12}));
    EXPECT_EQ(Slice(r.ys, 62, 7), (std::vector<int>{57, 61, 65, 69, 73, 77, 81}));
}

TEST(CopyTip, ACopyWhileShowingRestartsTheHoldOrTurnsAFadeOutBack)
{
    {
        // A second copy 100 ms (4 ticks) after the first: one tip, whose hold starts again then.
        CopyTipAnimation tip;
        tip.Copy(false);
        const Frames once = Play(tip, 200, {4});
        CopyTipAnimation plain;
        plain.Copy(false);
        EXPECT_EQ(once.finishedAt, Play(plain, 200).finishedAt);  // the hold had not begun
    }
    {
        // During the hold: it lasts its 39 ticks again from the copy.
        CopyTipAnimation tip;
        tip.Copy(false);
        const Frames r = Play(tip, 300, {40});
        EXPECT_EQ(r.finishedAt, 40 + 39 + 7 - 1);
    }
    {
        // During the fade-out: it fades in again, then holds.
        CopyTipAnimation tip;
        tip.Copy(false);
        Play(tip, 64);  // two ticks into the fade-out
        ASSERT_EQ(tip.Direction(), -1);
        EXPECT_EQ(tip.Copy(true), CopyTipAnimation::CopyResult::Prolonged);
        EXPECT_EQ(tip.Direction(), 1);
        EXPECT_EQ(tip.HoldTicks(), 40);
        // Up again by the fade-out's step: 128, 156, 184, then the hold.
        EXPECT_EQ(tip.Tick().alpha, 156);
        EXPECT_EQ(tip.Tick().alpha, 184);
        const Frames rest = Play(tip, 300);
        EXPECT_EQ(rest.finishedAt, 39 + 7 - 1);
        EXPECT_EQ(rest.alphas[rest.finishedAt], -12);
    }
}

}  // namespace
