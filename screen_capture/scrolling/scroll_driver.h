// One scrolling capture over a desktop region: takes of the live screen go through the settle
// watch (by hand) or the automatic scrolling's steps into the stitcher, and the state line
// follows. It does one thing a call (a take, or a wheel step), so that the capture dialog
// calls it from its message loop and the person's input gets through between calls.
#pragma once

#include "region_take.h"
#include "scroll_commands.h"
#include "scroll_pacing.h"
#include "scroll_stitcher.h"

#include <windows.h>

class ScrollDriver {
public:
    // The region in desktop pixels; `maxBytes` bounds the stitched picture.
    explicit ScrollDriver(const RECT& region, size_t maxBytes = kMaxPictureBytes);

    // The first take, the picture's start. False when the region cannot be taken.
    bool Begin();
    // The first take once the screen shows the page again after the program's window covered
    // the region: a take that is the region's frozen picture (the page as it was picked), or
    // two takes in a row the same that are not what the window showed there (its pixels stay
    // on the screen until the page has drawn itself again). One take a call; false until then.
    bool BeginWhenLive(const LineHashes& frozen, const LineHashes& covered);
    bool Begun() const { return begun_; }

    // By hand: one take, stitched once it has settled. True when the picture changed.
    bool TakeByHand();

    // Automatic scrolling: started, advanced one action a call while Running(), stopped by a
    // person's press or key (it goes on by hand).
    void StartAuto();
    bool Running() const { return auto_.Running(); }
    // One wheel step or one take; true when the picture changed.
    bool Advance();
    void Interrupt();
    AutoScrollStop LastStop() const { return lastStop_; }

    ScrollState State() const { return state_; }
    const ScrollStitcher& Stitcher() const { return stitcher_; }
    ScrollStitcher& Stitcher() { return stitcher_; }
    const RECT& Region() const { return region_; }
    // Wheel steps and takes so far (for the benchmark).
    int Wheels() const { return wheels_; }
    int Takes() const { return takes_; }

private:
    bool Take();
    void StartFrom(const LineHashes& rows);
    bool Stitch(const StitchResult& r);
    void Stopped(AutoScrollStop reason);

    RECT region_;
    POINT centre_{};
    RegionTake take_;
    ScrollStitcher stitcher_;
    SettleWatch settle_;
    AutoScroll auto_;
    AutoScrollAction next_;
    AutoScrollStop lastStop_ = AutoScrollStop::None;
    ScrollState state_ = ScrollState::ByHand;
    int wheels_ = 0, takes_ = 0;
    bool begun_ = false;
    LineHashes beforeStart_;  // the take before, while waiting for the screen to show the page
};
