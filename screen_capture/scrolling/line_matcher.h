// How far the page moved between two takes, from their lines' hashes (rows, or columns for a
// sideways page). Exact or nothing: an offset is only answered when the lines of the two takes
// agree at it, all but a few, and at no other offset nearly as well.
#pragma once

#include "line_hashes.h"

#include <vector>

// Lines that stay in place while the page moves: a sticky header and footer (a frozen first
// column and a last one sideways). `lead` lines at the start, `trail` at the end.
struct FixedBands {
    int lead = 0, trail = 0;
};

// The lines at the start and at the end that are the same, at the same place, in both takes.
// Meaningful once the page has moved between them.
FixedBands FindFixedBands(const LineHashes& previous, const LineHashes& next);

struct LineMatch {
    enum class Outcome {
        Unchanged,  // every line the same, at the same place
        Moved,      // found: `offset` (0 when only a few lines changed in place)
        NotFound,   // no offset fits, or more than one fits as well: never guessed
    };
    Outcome outcome = Outcome::NotFound;
    // Line y of the next take shows what line y + offset of the previous one showed: positive
    // when the page went on (down, or right), negative when it went back.
    int offset = 0;
    // Lines of the next take inside the moving part that differ from the previous take at
    // that offset (a caret, a hover, a clock): the newest take's are the ones to keep.
    std::vector<int> differing;
};

// The smallest overlap a match needs between the moving parts of two takes of `lines` lines:
// a step must leave at least this much of the last take on the screen.
int MinimumOverlap(int lines);

// Matches the moving parts [lead, size - trail) of the two takes.
LineMatch MatchLines(const LineHashes& previous, const LineHashes& next, FixedBands bands);
