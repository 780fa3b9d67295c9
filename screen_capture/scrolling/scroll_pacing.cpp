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
    stepsWithNothingNew_ = 0;
    steppedBack_ = back_ = false;
    return NextStep();
}

AutoScrollAction AutoScroll::NextStep()
{
    takes_ = moved_ = added_ = 0;
    dropped_ = false;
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

AutoScrollAction AutoScroll::Interrupted() { return running_ ? Stop(AutoScrollStop::Person) : AutoScrollAction{}; }

AutoScrollAction AutoScroll::Taken(const StitchResult& result)
{
    const bool sameAsPrevious = result.sameAsPrevious;
    if (!running_) return Stop(AutoScrollStop::None);
    ++takes_;
    using Kind = StitchResult::Kind;
    switch (result.kind) {
    case Kind::AtLimit: return Stop(AutoScrollStop::Limit);
    case Kind::Dropped:
        if (!sameAsPrevious || takes_ == 1) {
            // Still moving, or a frame caught half drawn: look again.
            dropped_ = true;
            return AutoScrollAction{};
        }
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
            return back;
        }
    case Kind::Moved:
        moved_ += result.offset;
        added_ += result.added;
        if (result.offset != 0) {
            // The whole step at once, as far as the last settled one went: settled. Otherwise the
            // page may still be on its way (smooth scrolling): look again.
            if (takes_ == 1 && perNotch_ > 0 && moved_ == perNotch_ * stepNotches_) return EndOfStep();
            return AutoScrollAction{};
        }
        [[fallthrough]];
    case Kind::Unchanged:
    case Kind::First:
        // The same as the take before: the page has settled after moving in this step's earlier
        // takes, or the wheel (handled before the take) moved nothing. A page that draws a
        // moment late shows this step's move with the next one's: the step after it is then
        // larger, and one past the match is stepped back; the end needs two steps of nothing.
        if (!sameAsPrevious) return AutoScrollAction{};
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
        perNotch_ = std::max(1, moved_ / stepNotches_);
        // A page that moves less than a quarter of the region a step gets more notches a step,
        // up to what keeps a step within half the region.
        while (notches_ < kMaxNotches && perNotch_ * notches_ * 2 * 2 <= movingLines_) notches_ *= 2;
        notches_ = std::min(notches_, kMaxNotches);
    }
    return NextStep();
}
