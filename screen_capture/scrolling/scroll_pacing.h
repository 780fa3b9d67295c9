// When the scrolling capture takes the region and when it scrolls: a take is trusted once the
// page has settled (two takes in a row the same), never after a fixed wait. By hand the
// person scrolls and every settled change is stitched; automatic scrolling sends wheel steps
// one at a time, each after the page settled from the last, and stops by itself.
#pragma once

#include "line_hashes.h"
#include "scroll_stitcher.h"

// By hand: takes come as often as the driver makes them; a take goes to the stitcher once the
// one after it is the same and it differs from the last one stitched.
class SettleWatch {
public:
    // True when this take (its row hashes) is the same as the one before and not yet stitched.
    bool Settled(const LineHashes& rows);
    // The settled take was stitched (or dropped): it is not handed on again.
    void Used() { used_ = previous_; }
    // The next take starts afresh (the region was scrolled by the program, or the mode changed).
    void Reset();

private:
    LineHashes previous_, used_;
};

enum class AutoScrollStop {
    None,
    End,      // two steps in a row added nothing: the page's end
    Limit,    // the picture reached its length limit
    Person,   // a press or a key of the person: scrolling goes on by hand
    TooFast,  // a step ran past what can be matched even after stepping back
};

struct AutoScrollAction {
    enum class Do { Wheel, Take, Stop };
    Do what = Do::Take;
    int notches = 0;  // for Wheel: wheel notches, positive on down the page (or right), negative back
    AutoScrollStop reason = AutoScrollStop::None;
};

class AutoScroll {
public:
    // Wheel notches per step at most: a page that moves little a notch gets several at once.
    static constexpr int kMaxNotches = 8;

    // `movingLines`: the region's lines that scroll (less the sticky ones), which bounds a step.
    AutoScrollAction Start(int movingLines);
    bool Running() const { return running_; }
    // The wheel step went out: the region is taken next.
    AutoScrollAction WheelSent();
    // A take went to the stitcher with this result.
    AutoScrollAction Taken(const StitchResult& result);
    // The distance this step should move the page, as far as the last settled step went a
    // notch: the stitcher trusts a take at once that matches exactly there.
    int ExpectedOffset() const;
    // A press or a key of the person.
    AutoScrollAction Interrupted();

    int Notches() const { return notches_; }

private:
    AutoScrollAction Stop(AutoScrollStop reason);
    AutoScrollAction NextStep();
    AutoScrollAction EndOfStep();

    bool running_ = false;
    int movingLines_ = 0;
    int notches_ = 1;
    // The distance the last settled step moved the page, per notch; 0 when unknown.
    int perNotch_ = 0;
    int stepNotches_ = 0;
    // This step: takes since its wheel, lines moved and added, whether the screen has changed.
    int takes_ = 0;
    int moved_ = 0;
    int added_ = 0;
    bool changed_ = false;
    // The most takes a step's change has come after the first: how late the screen shows.
    int lateTakes_ = 0;
    bool steppedBack_ = false;  // a step ran too far since the last step that added lines
    bool back_ = false;         // this step is the step back
    int stepsWithNothingNew_ = 0;
};
