// Hours of use in a few seconds: the things a person does over and over with a capture and a
// pinned window, driven with window messages on the real windows. The leak soak runs them by
// the hundred (bench/leak_soak.cpp), the tests a shorter round; both compare what the process
// holds before and after (process_resources.h).
#pragma once

#include <windows.h>

#include "process_resources.h"

#include <memory>
#include <string>

class CPinDlg;
class CSnapshotDlg;
class ProgramApplication;

struct PinCycles {
    int zoomSteps = 0;  // wheel steps, ten in and ten out in turn
    int copies = 0;     // each with its tip, shown and gone
    int drags = 0;
    int saves = 0;  // through the shell's save dialog, answered with a file in saveFolder
    int edits = 0;  // drawings on the pin (see PinEdit)
};

struct CaptureCycles {
    int drawings = 0;     // a drawing made, then undone (Ctrl+Z)
    int textBoxes = 0;    // a text box typed in, ended (Esc) and undone
    int regionPicks = 0;  // the region let go with a right click and dragged anew
};

// A capture dialog of the program's capture session over the first monitor with `region`
// fixed by a drag.
std::unique_ptr<CSnapshotDlg> OpenCapture(ProgramApplication& program, RECT region);

// The pin an open capture ends in, as Space makes it (the capture dialog is gone after it);
// null when it made none.
std::unique_ptr<CPinDlg> PinFromCapture(std::unique_ptr<CSnapshotDlg> dialog);

// Where the cycles' saves go: the user's temporary folder, without its trailing backslash.
std::wstring TemporaryFolder();

// Each runs the cycles and says what did not go as a person would see it (empty when all did).
std::wstring RunPinCycles(CPinDlg& pin, const PinCycles& cycles, const std::wstring& saveFolder);
std::wstring RunCaptureCycles(CSnapshotDlg& dialog, const CaptureCycles& cycles);

// One edit of a pin (a drawing made on it and undone), and whether the pin can be drawn on at
// all: while it cannot, PinEdit makes none and answers false. This is where the pin's editing
// joins the soak and its tests.
bool PinCanBeDrawnOn();
bool PinEdit(CPinDlg& pin, int index);

// One round of each pin cycle, and saves until what the process holds stands still: the
// shell's save dialog keeps the icons of what it shows for the process's life, fetched while it
// is open (under Wine some 37 GDI objects for the temporary folder, over its first openings).
// What a first use makes is then in the reading before the cycles as well as after.
std::wstring WarmUpPin(CPinDlg& pin, const std::wstring& saveFolder);

// Pumps this thread's messages for `ms` milliseconds (timers run: the pin lets its back
// buffer go half a second after its last paint).
void IdleFor(DWORD ms);

// What the process holds once it is idle: after `ms` of pumping, read every quarter of a
// second until the object counts read the same twice (for at most five seconds). Some of the
// system's windows let their objects go a moment after they close (the shell's save dialog).
ProcessResources IdleResources(DWORD ms);
