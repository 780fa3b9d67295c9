// The path of a drag between two move messages. When the program is busy the system merges
// the queued mouse moves and delivers only the newest one; the points in between stay in the
// system's move history (GetMouseMovePointsEx, newest first, up to 64 entries). MoveTrail
// picks from that history the points newer than the last one taken, so that a pen stroke
// keeps its curve. No window: the caller reads the history and hands it in.
//
//   press  trail.Start(stampOfPress)
//   move   n = ReadMoveHistory(stamp, history); for (POINT q : trail.Take(stamp, history, n, origin)) ...
#pragma once

#include <windows.h>

#include <vector>

// A pointer position as the move history records it: screen coordinates and message time.
struct MoveStamp {
    POINT screen{};
    DWORD time = 0;
};

// The history holds at most this many entries.
constexpr int kMoveHistorySize = 64;

// A point of the display-resolution history in screen coordinates: the history keeps 16 bits
// per coordinate, so a monitor left of or above the primary one (negative coordinates) comes
// back as large positive numbers.
POINT FromDisplayPoint(const MOUSEMOVEPOINT& entry);
// The query for the history at a stamp, coordinates cut to 16 bits as the history keeps them.
MOUSEMOVEPOINT DisplayQuery(const MoveStamp& stamp);

class MoveTrail {
public:
    // The stroke began at the press: the history's points after it belong to the stroke.
    void Start(const MoveStamp& press) { last_ = press; }
    // A move message at `current`. `history` is the system's history read at it (newest first,
    // `count` entries; count < 0 when it could not be read). Returns the points the message
    // stands for, oldest first, in canvas coordinates (screen minus `origin`), ending at the
    // message's own point; repeated points are dropped, as is one equal to the last taken.
    // When the history does not start at the message's point, the message's point alone.
    std::vector<POINT> Take(const MoveStamp& current, const MOUSEMOVEPOINT* history, int count, POINT origin);

private:
    MoveStamp last_{};
};
