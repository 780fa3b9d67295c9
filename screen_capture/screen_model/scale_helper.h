// The outside helper "screen_capture_helper" that reports a monitor's scale (mode 1, exit
// code in percent) or its size as the system reports it (mode 2, width in the high and
// height in the low 16 bits), and the scale check that uses it.
#pragma once

#include <windows.h>

#include <string>

class MonitorList;
class MonitorRecord;

enum class ScaleHelperMode { Scale = 1, Size = 2 };

// How long the helper may run before it is ended and counted as a failure.
constexpr DWORD kScaleHelperTimeoutMs = 5000;

// The helper's exit code, or -1 when it cannot be found or started, or does not end in time.
int RunScaleHelper(const MonitorRecord& record, ScaleHelperMode mode);

// Where the helper is started from: the program's own folder first, then the folders of
// PATH that are absolute (never the current directory). Empty when it is in neither.
std::wstring FindScaleHelper();

// The command line the helper receives.
std::wstring ScaleHelperCommandLine(const MonitorRecord& record, ScaleHelperMode mode);

// What the scale check makes of the helper's answers, as plain arithmetic:
// the scale to believe, given the rectangles' ratio and the mode-1 exit code;
float BelievedScale(float ratio, int scaleExitCode);
// whether that scale differs enough from the ratio to ask for the size;
bool NeedsSizeQuery(float ratio, float believed);
// the new logical rectangle for a mode-2 exit code, or false when the code is no size.
bool LogicalRectFromSizeCode(const RECT& logical, int sizeExitCode, RECT* out);

// For each monitor of the list: ask the helper for its scale, and where that disagrees with
// the rectangles' ratio by more than 0.1, ask for its size and take it as the logical size.
void RunScaleCheck(MonitorList& monitors);
