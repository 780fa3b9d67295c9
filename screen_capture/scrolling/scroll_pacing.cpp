#include "scroll_pacing.h"

#include <algorithm>

bool SettleWatch::Settled(const LineHashes& rows)
{
    const bool same = !previous_.empty() && rows == previous_;
    previous_ = rows;
    return same && rows != used_;
}

void SettleWatch::Reset()
{
    previous_.clear();
    used_.clear();
}

AutoScrollAction AutoScroll::Start(int movingLines)
{
    running_ = true;
    movingLines_ = std::max(1, movingLines);
    notches_ = 1;
    perNotch_ = 0;
    lateTakes_ = 0;
    stepsWithNothingNew_ = 0;
    steppedBack_ = back_ = false;
    return NextStep();
}

AutoScrollAction AutoScroll::NextStep()
{
    takes_ = moved_ = added_ = 0;
    changed_ = false;
    stepNotches_ = notches_;
    AutoScrollAction a;
    a.what = AutoScrollAction::Do::Wheel;
    a.notches = notches_;
    return a;
}

AutoScrollAction AutoScroll::WheelSent()
{
    AutoScrollAction a;
    a.what = running_ ? AutoScrollAction::Do::Take : AutoScrollAction::Do::Stop;
    return a;
}

AutoScrollAction AutoScroll::Stop(AutoScrollStop reason)
{
    running_ = false;
    AutoScrollAction a;
    a.what = AutoScrollAction::Do::Stop;
    a.reason = reason;
    return a;
}

int AutoScroll::ExpectedOffset() const
{
    return running_ && perNotch_ > 0 && !back_ ? perNotch_ * stepNotches_ : ScrollStitcher::kNoExpectation;
}

AutoScrollAction AutoScroll::Interrupted() { return running_ ? Stop(AutoScrollStop::Person) : AutoScrollAction{}; }

AutoScrollAction AutoScroll::Taken(const StitchResult& result)
{
    if (!running_) return Stop(AutoScrollStop::None);
    ++takes_;
    // The screen shows the step once a take differs from the one before; a page (or a
    // compositor) that puts its drawing on the screen late does so a take or two after the
    // wheel. How late the latest step showed sets how long a still screen is waited for.
    if (!result.sameAsPrevious && !changed_) {
        changed_ = true;
        lateTakes_ = std::max(lateTakes_, takes_ - 1);
    }
    // Twice the latest lateness, and never fewer than four takes (a compositor's frame and a
    // loaded machine's delay): a still screen is only then a step that moved nothing.
    const int patience = std::max(4, 2 * lateTakes_ + 2);
    using Kind = StitchResult::Kind;
    switch (result.kind) {
    case Kind::AtLimit: return Stop(AutoScrollStop::Limit);
    case Kind::Dropped:
        // Still moving, a frame caught half drawn (a compositor may hold one for a take or two),
        // or (before anything changed) the screen not showing the step back yet: look again.
        if (!result.sameAsPrevious || result.stillTakes < ScrollStitcher::kStillTakesForAHalfDrawnLook ||
            (!changed_ && takes_ < patience))
            return AutoScrollAction{};
        // Settled where no offset matches: the step ran too far. One step back, then smaller
        // steps; a single notch that runs too far even after coming back cannot be followed.
        if (back_ || (steppedBack_ && stepNotches_ == 1)) return Stop(AutoScrollStop::TooFast);
        steppedBack_ = back_ = true;
        notches_ = std::max(1, stepNotches_ / 2);
        {
            AutoScrollAction back;
            back.what = AutoScrollAction::Do::Wheel;
            back.notches = -stepNotches_;
            takes_ = moved_ = added_ = 0;
            changed_ = false;
            return back;
        }
    case Kind::Unsettled: return AutoScrollAction{};
    case Kind::Moved:
        moved_ += result.offset;
        added_ += result.added;
        // Stitched: settled, or the whole step as far as the last one went.
        if (result.offset != 0) return EndOfStep();
        [[fallthrough]];
    case Kind::Unchanged:
    case Kind::First:
        // Changed in this step and still now: settled. Nothing changed yet: the wheel moved
        // nothing once the screen has stayed still for as long as a late page takes.
        if (!result.sameAsPrevious) return AutoScrollAction{};
        if (!changed_ && takes_ < patience) return AutoScrollAction{};
        return EndOfStep();
    }
    return AutoScrollAction{};
}

AutoScrollAction AutoScroll::EndOfStep()
{
    if (back_) {
        // The step back landed where the last good take matches again: on, in smaller steps.
        back_ = false;
        return NextStep();
    }
    if (added_ == 0) {
        if (++stepsWithNothingNew_ >= 2) return Stop(AutoScrollStop::End);
    } else {
        stepsWithNothingNew_ = 0;
        steppedBack_ = false;
    }
    if (moved_ > 0) {
        // The most a notch has moved the page: a step taken for settled while it was still on
        // its way (an animation showing one frame twice) tells less than a notch does.
        perNotch_ = std::max(perNotch_, std::max(1, moved_ / stepNotches_));
        // A page that moves less than a quarter of the region a step gets more notches a step,
        // up to what keeps a step within half the region.
        while (notches_ < kMaxNotches && perNotch_ * notches_ * 2 * 2 <= movingLines_) notches_ *= 2;
        notches_ = std::min(notches_, kMaxNotches);
    }
    return NextStep();
}
