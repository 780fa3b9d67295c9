/*
 * Runs one capture in small steps: a call takes the region at most once, feeds the take to the
 * stitcher and turns the result into the state line. Begin or BeginWhenLive has to succeed first;
 * until then TakeByHand and StartAuto do nothing. While automatic scrolling runs, takes by hand
 * are refused and next_ holds the action that the coming Advance carries out.
 */
#include "scroll_driver.h"

#include "wheel_sender.h"

ScrollDriver::ScrollDriver(const RECT& region, size_t maxBytes)
    : region_(region),
      centre_{(region.left + region.right) / 2, (region.top + region.bottom) / 2},
      stitcher_(maxBytes)
{
}

bool ScrollDriver::Take()
{
    // Counts attempts, failed ones included.
    ++takes_;
    return take_.Take(region_);
}

bool ScrollDriver::Begin()
{
    if (!Take()) return false;
    StartFrom(RowHashes(take_.Pixels()));
    return true;
}

bool ScrollDriver::BeginWhenLive(const LineHashes& frozen, const LineHashes& covered)
{
    if (begun_) return true;
    if (!Take()) return false;
    LineHashes rows = RowHashes(take_.Pixels());
    const bool still = rows == beforeStart_;
    // The frozen picture is accepted at once; anything else has to show twice and differ from the
    // covered look. With covered look C and a changed page P, the takes C, C, P, P start the
    // capture at the fourth.
    if (rows != frozen && !(still && rows != covered)) {
        beforeStart_ = std::move(rows);
        return false;
    }
    StartFrom(rows);
    beforeStart_.clear();
    return true;
}

void ScrollDriver::StartFrom(const LineHashes& rows)
{
    stitcher_.Feed(take_.Pixels());
    settle_.Reset();
    // Called for its effect, not its answer: it makes these rows the watch's previous take, which
    // Used then marks as stitched, so a page that has not moved is not fed again.
    settle_.Settled(rows);
    settle_.Used();
    begun_ = true;
}

bool ScrollDriver::Stitch(const StitchResult& r)
{
    using Kind = StitchResult::Kind;
    switch (r.kind) {
    case Kind::Dropped: state_ = ScrollState::TooFast; return false;
    case Kind::Unsettled: return false;
    // The take that reaches the limit may itself have added lines.
    case Kind::AtLimit: state_ = ScrollState::AtLimit; return r.added > 0;
    case Kind::Moved:
        state_ = auto_.Running() ? ScrollState::Auto : ScrollState::ByHand;
        // Offset 0 means lines changed in place, which alters the picture without lengthening it.
        // Scrolling back over lines already held, say offset -40 with 0 added, reports no change.
        return r.added > 0 || r.offset == 0;
    case Kind::Unchanged:
        // Back where the last good take was: it matches again.
        if (state_ == ScrollState::TooFast) state_ = auto_.Running() ? ScrollState::Auto : ScrollState::ByHand;
        return false;
    default: return false;
    }
}

bool ScrollDriver::TakeByHand()
{
    // The take is tested last, so a refused call leaves the buffer and the counter alone.
    if (!begun_ || auto_.Running() || stitcher_.AtLimit() || !Take()) return false;
    if (!settle_.Settled(RowHashes(take_.Pixels()))) return false;
    const StitchResult r = stitcher_.Feed(take_.Pixels());
    // Not yet trusted for all it looks settled: the same screen is fed again at the next take.
    if (r.kind != StitchResult::Kind::Unsettled) settle_.Used();
    return Stitch(r);
}

void ScrollDriver::StartAuto()
{
    if (!begun_ || auto_.Running() || stitcher_.AtLimit()) return;
    const PixelRows p = take_.Pixels();
    const FixedBands bands = stitcher_.Bands();
    const int lines = stitcher_.Axis() == ScrollAxis::Horizontal ? p.width : p.height;
    // Sticky lines do not scroll: 800 lines with bands of 60 and 40 leave 700 to bound a step.
    next_ = auto_.Start(lines - bands.lead - bands.trail);
    lastStop_ = AutoScrollStop::None;
    state_ = ScrollState::Auto;
}

bool ScrollDriver::Advance()
{
    if (!auto_.Running()) return false;
    bool changed = false;
    switch (next_.what) {
    case AutoScrollAction::Do::Wheel: {
        // Down until the page has shown which way it moves.
        const ScrollAxis axis = stitcher_.Axis() == ScrollAxis::Horizontal ? ScrollAxis::Horizontal : ScrollAxis::Vertical;
        WheelSender::Step(centre_, axis, next_.notches);
        ++wheels_;
        next_ = auto_.WheelSent();
        break;
    }
    case AutoScrollAction::Do::Take: {
        if (!Take()) {
            // A region that cannot be taken ends the run just as a person's key does.
            next_ = auto_.Interrupted();
            break;
        }
        // Passed as not settled; the expected offset lets an exact match be stitched without
        // waiting for a second equal take.
        const StitchResult r = stitcher_.Feed(take_.Pixels(), false, auto_.ExpectedOffset());
        changed = Stitch(r);
        next_ = auto_.Taken(r);
        break;
    }
    case AutoScrollAction::Do::Stop: break;
    }
    // Runs after Stitch, so the reason for stopping overrides the state that the last take set.
    if (next_.what == AutoScrollAction::Do::Stop) Stopped(next_.reason);
    return changed;
}

void ScrollDriver::Interrupt()
{
    if (!auto_.Running()) return;
    next_ = auto_.Interrupted();
    Stopped(next_.reason);
}

void ScrollDriver::Stopped(AutoScrollStop reason)
{
    lastStop_ = reason;
    switch (reason) {
    case AutoScrollStop::End: state_ = ScrollState::AtEnd; break;
    case AutoScrollStop::Limit: state_ = ScrollState::AtLimit; break;
    case AutoScrollStop::TooFast: state_ = ScrollState::TooFast; break;
    default: state_ = ScrollState::ByHand; break;
    }
    // By hand from here: the next settled take is compared afresh.
    settle_.Reset();
}
