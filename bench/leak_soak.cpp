// Leak soak: hours of use of a capture and its pin in a few minutes, on the program's real
// windows with its resources over the first monitor, driven with window messages. It prints
// what the process holds (GDI objects, USER objects, resident and private memory) before and
// after each part, beside the goals: the counts back within 5 of where they were, resident
// memory at most 5 MiB above once the pin is idle again.
//   capture: 200 drawings made and undone, 50 text boxes typed in and discarded, 50 region
//            re-picks (right click, a new drag);
//   pin (the capture's region pinned with Space): 300 zoom steps in and out, 100 copies with
//            their tip, 100 drags, 20 saves through the shell's save dialog, and the edits
//            once the pin can be drawn on (PinEdit in tests/support/usage_cycles.cpp).
// "Before" is read after one round of each action (each drawing tool once; saves until the
// shell's save dialog has its icons), so that what a first use makes for the process's life is
// in both readings, and once the counts stand still.
//
//   leak_soak.exe [--short] [--detail]   --short: a tenth of each count, for a quick look;
//                                        --detail: the counts after each kind of action too
#include "process_resources.h"
#include "program_application.h"
#include "source/dialog/snapshot_dlg.h"
#include "source/pin/pin_dlg.h"
#include "usage_cycles.h"

#include <souistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr long kCountSlack = 5;
constexpr double kResidentSlackMiB = 5.0;

double MiB(size_t bytes) { return bytes / (1024.0 * 1024.0); }

// Prints the part's rows; false when a goal is missed.
bool PrintPart(const char* part, const ProcessResources& before, const ProcessResources& after, bool residentGoal)
{
    const long gdi = after.gdiObjects - before.gdiObjects, user = after.userObjects - before.userObjects;
    const double resident = MiB(after.residentBytes) - MiB(before.residentBytes);
    const bool gdiOk = gdi <= kCountSlack && gdi >= -kCountSlack, userOk = user <= kCountSlack && user >= -kCountSlack;
    const bool residentOk = !residentGoal || resident <= kResidentSlackMiB;
    std::printf("%-8s %-24s %10ld %10ld %+10ld %12s  %s\n", part, "GDI objects", before.gdiObjects, after.gdiObjects,
                gdi, "within 5", gdiOk ? "ok" : "OVER");
    std::printf("%-8s %-24s %10ld %10ld %+10ld %12s  %s\n", part, "USER objects (windows)", before.userObjects,
                after.userObjects, user, "within 5", userOk ? "ok" : "OVER");
    std::printf("%-8s %-24s %10.1f %10.1f %+10.1f %12s  %s\n", part, "resident memory (MiB)", MiB(before.residentBytes),
                MiB(after.residentBytes), resident, residentGoal ? "+5 at most" : "-", residentOk ? "ok" : "OVER");
    std::printf("%-8s %-24s %10.1f %10.1f %+10.1f %12s\n", part, "private memory (MiB)", MiB(before.privateBytes),
                MiB(after.privateBytes), MiB(after.privateBytes) - MiB(before.privateBytes), "-");
    std::fflush(stdout);
    return gdiOk && userOk && residentOk;
}

bool Report(const char* what, const std::wstring& problems)
{
    if (problems.empty()) return true;
    std::printf("%s: %ls\n", what, problems.c_str());
    return false;
}

// --detail: one kind of action at a time, with the objects held after it.
void PrintDetail(const char* what, const std::wstring& problems)
{
    const ProcessResources r = ReadProcessResources();
    std::printf("  after %-28s GDI %5ld  USER %4ld  resident %7.1f MiB%s%ls\n", what, r.gdiObjects, r.userObjects,
                MiB(r.residentBytes), problems.empty() ? "" : "  ", problems.c_str());
}

template <class Cycles, class Run>
std::wstring RunEachKind(Cycles all, bool detail, Run run,
                         std::initializer_list<std::pair<const char*, int Cycles::*>> kinds)
{
    if (!detail) return run(all);
    std::wstring problems;
    for (const auto& kind : kinds) {
        Cycles one{};
        one.*kind.second = all.*kind.second;
        const std::wstring p = run(one);
        PrintDetail(kind.first, p);
        problems += p;
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv)
{
    int scale = 1;
    bool detail = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) scale = 10;
        if (std::strcmp(argv[i], "--detail") == 0) detail = true;
    }
    ProgramApplication program(true);
    CoInitialize(nullptr);  // the save dialog
    const RECT region{400, 200, 1200, 800};
    const CaptureCycles capture{200 / scale, 50 / scale, 50 / scale};
    const PinCycles pin{300 / scale, 100 / scale, 100 / scale, 20 / scale, 50 / scale};
    const auto started = std::chrono::steady_clock::now();
    bool ok = true;

    std::printf("%-8s %-24s %10s %10s %10s %12s\n", "part", "held", "before", "after", "change", "goal");
    std::unique_ptr<CSnapshotDlg> dialog = OpenCapture(program, region);
    // Each drawing tool once: a tool's first drawing makes what it draws on (its layer).
    ok &= Report("capture warm-up", RunCaptureCycles(*dialog, CaptureCycles{7, 1, 1}));
    const ProcessResources captureBefore = IdleResources(300);
    ok &= Report("capture",
                 RunEachKind(capture, detail, [&](const CaptureCycles& c) { return RunCaptureCycles(*dialog, c); },
                             {{"drawings", &CaptureCycles::drawings},
                              {"text boxes", &CaptureCycles::textBoxes},
                              {"region re-picks", &CaptureCycles::regionPicks}}));
    ok &= PrintPart("capture", captureBefore, IdleResources(300), false);

    std::unique_ptr<CPinDlg> pinned = PinFromCapture(std::move(dialog));
    if (!pinned) {
        std::printf("pin: Space made no pin\n");
        return 1;
    }
    const std::wstring folder = TemporaryFolder();
    ok &= Report("pin warm-up", WarmUpPin(*pinned, folder));
    // The pin idle: its back buffer goes half a second after the last paint.
    const ProcessResources pinBefore = IdleResources(1000);
    ok &= Report("pin", RunEachKind(pin, detail, [&](const PinCycles& c) { return RunPinCycles(*pinned, c, folder); },
                                    {{"zoom steps", &PinCycles::zoomSteps},
                                     {"copies", &PinCycles::copies},
                                     {"drags", &PinCycles::drags},
                                     {"saves", &PinCycles::saves},
                                     {"edits", &PinCycles::edits}}));
    ok &= PrintPart("pin", pinBefore, IdleResources(1000), true);
    std::printf(
        "(capture: %d drawings made and undone, %d text boxes typed and discarded, %d region re-picks;\n"
        " pin: %d zoom steps, %d copies with the tip, %d drags, %d saves, %s; %.0f s in all)\n",
        capture.drawings, capture.textBoxes, capture.regionPicks, pin.zoomSteps, pin.copies, pin.drags, pin.saves,
        PinCanBeDrawnOn() ? (std::to_string(pin.edits) + " edits").c_str() : "no edits (the pin cannot be drawn on)",
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    pinned->DestroyWindow();
    PumpMessages();
    CoUninitialize();
    return ok ? 0 : 1;
}
