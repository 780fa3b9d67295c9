// Scrolling capture benchmark, on the sample page (tests/e2e/scroll_sample.cpp) over the first
// monitor: a client area of 1920 x 1000 under a 48-row sticky header and above a 24-row footer,
// a page that a wheel notch moves three quarters of the rows between them (696), 20 notches
// long past its first screen (14,848 rows).
//   - one take matched and appended to the picture, region 1920 x 1000, beside the take itself
//     (one BitBlt of the region from the screen, timed alone in the same run);
//   - automatic scrolling from the top to its stop at the end (the driver the capture uses:
//     wheel steps, each followed by takes until the page has settled, and the two steps that
//     find nothing new), beside its floor in the same runs: 20 wheel steps, each followed by one
//     take of the region and nothing else; and the process's peak memory during it, beside the
//     stitched picture's size + 3 takes + 40 MiB.
// Automatic scrolling runs in a process of its own (the program started again with --auto), so
// that its peak memory is its own; the stitched picture is checked against the sample's.
#include "bench_table.h"

#include "line_hashes.h"
#include "region_take.h"
#include "scroll_driver.h"
#include "wheel_sender.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1000, kHeader = 48, kFooter = 24;
constexpr int kView = kClientHeight - kHeader - kFooter;
constexpr int kNotch = kView * 3 / 4;
constexpr int kSteps = 20;
constexpr int kPage = kView + kSteps * kNotch;
const RECT kRegion{0, 40, kClientWidth, 40 + kClientHeight};
constexpr int kRuns = 7;

std::wstring Here()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

HANDLE Start(const std::wstring& commandLine)
{
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

HWND SampleWindow() { return FindWindowW(L"scroll_sample", nullptr); }

// The sample back at its top, and the screen showing it (two takes the same).
void ToTop(RegionTake& take)
{
    SendMessageW(SampleWindow(), WM_KEYDOWN, VK_HOME, 0);
    LineHashes before;
    for (int i = 0; i < 200; ++i) {
        take.Take(kRegion);
        LineHashes now = RowHashes(take.Pixels());
        if (now == before) return;
        before = std::move(now);
    }
}

// Peak working set of this process, MiB (Wine reads it from the process's own peak resident
// size, shared pages of sections included).
double PeakMiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return (double)counters.PeakWorkingSetSize / (1 << 20);
}

// The sample's picture (header, page, footer) as 32-bit rows.
std::vector<uint32_t> SamplePicture(const std::wstring& file, int* width, int* height)
{
    std::vector<uint32_t> pixels;
    FILE* f = _wfopen(file.c_str(), L"rb");
    if (!f) return pixels;
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    if (std::fread(&fh, sizeof fh, 1, f) == 1 && std::fread(&ih, sizeof ih, 1, f) == 1) {
        *width = ih.biWidth;
        *height = -ih.biHeight;
        pixels.resize((size_t)*width * *height);
        std::fseek(f, fh.bfOffBits, SEEK_SET);
        if (std::fread(pixels.data(), 4, pixels.size(), f) != pixels.size()) pixels.clear();
    }
    std::fclose(f);
    return pixels;
}

int RunAuto(const std::wstring& pictureFile)
{
    int width = 0, height = 0;
    std::vector<uint32_t> want;
    RegionTake take;
    BenchRow program{"automatic scrolling, top to the stop at the end", "ms", 0, {}};  // its ratio has the target
    BenchRow floor{"  its floor: 20 wheel steps, one take each", "ms", 0, {}};
    BenchRow ratio{"automatic scrolling / floor (same run)", "x", 1.2, {}};
    double peak = 0, stitchedMiB = 0;
    int wheels = 0, takes = 0;
    bool exact = true;
    for (int run = 0; run < kRuns; ++run) {
        double p = 0, q = 0;
        auto programRun = [&] {
            ToTop(take);
            ScrollDriver driver(kRegion);
            p = TimeMs([&] {
                driver.Begin();
                driver.StartAuto();
                while (driver.Running()) driver.Advance();
            });
            wheels = driver.Wheels();
            takes = driver.Takes();
            const PixelRows got = driver.Stitcher().Picture();
            stitchedMiB = (double)got.width * got.height * 4 / (1 << 20);
            if (run == 0) {
                peak = PeakMiB();
                // The sample's picture is read only now, so that it is not in the peak.
                want = SamplePicture(pictureFile, &width, &height);
                exact = got.width == width && got.height == height && !want.empty();
                for (int y = 0; exact && y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (got.At(x, y) != (want[(size_t)y * width + x] & 0xFFFFFF)) {
                            std::printf("stitched picture differs from the sample's at (%d, %d)\n", x, y);
                            exact = false;
                            break;
                        }
                if (got.width != width || got.height != height)
                    std::printf("stitched picture %dx%d, the sample's %dx%d\n", got.width, got.height, width, height);
            }
        };
        auto floorRun = [&] {
            ToTop(take);
            const POINT centre{(kRegion.left + kRegion.right) / 2, (kRegion.top + kRegion.bottom) / 2};
            q = TimeMs([&] {
                take.Take(kRegion);
                for (int i = 0; i < kSteps; ++i) {
                    WheelSender::Step(centre, ScrollAxis::Vertical, 1);
                    take.Take(kRegion);
                }
            });
        };
        // The program first on the first run (its peak memory is read then), then in turns.
        if (run % 2 == 0) {
            programRun();
            floorRun();
        } else {
            floorRun();
            programRun();
        }
        program.samples.push_back(p);
        floor.samples.push_back(q);
        ratio.samples.push_back(p / q);
    }
    PrintBenchReference(program);
    PrintBenchReference(floor);
    PrintBenchRow(ratio);
    const double takeMiB = (double)kClientWidth * kClientHeight * 4 / (1 << 20);
    PrintBenchRow(BenchRow{"peak memory: stitched + 3 takes + 40 MiB as target", "MiB",
                           stitchedMiB + 3 * takeMiB + 40, {peak}});
    std::printf("(%d wheel steps and %d takes a run; stitched picture %s the sample's, %.1f MiB)\n", wheels, takes,
                exact ? "exactly" : "NOT", stitchedMiB);
    return exact ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && std::wstring(argv[1]) == L"--auto") return RunAuto(argv[2]);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"scroll_bench_sample";
    DeleteFileW(file.c_str());
    DeleteFileW((file + L".stop").c_str());
    wchar_t args[512];
    std::swprintf(args, 512, L"\"%lsscroll_sample.exe\" \"%ls\" 0 40 %d %d --page %d --notch %d --header %d --footer %d",
                  Here().c_str(), file.c_str(), kClientWidth + GetSystemMetrics(SM_CXVSCROLL), kClientHeight, kPage,
                  kNotch, kHeader, kFooter);
    HANDLE sample = Start(args);
    if (!sample) {
        std::printf("scroll_sample.exe could not be started\n");
        return 1;
    }
    for (int i = 0; i < 600 && !Exists(file); ++i) Sleep(50);
    if (!Exists(file)) {
        std::printf("the sample page never came up\n");
        return 1;
    }
    PrintBenchHeader();

    // Takes of the page at each notch, then matched one after another as the capture does.
    RegionTake take;
    ToTop(take);
    std::vector<std::vector<uint32_t>> takes;
    BenchRow blit{"  the take itself: BitBlt of the region 1920x1000", "ms", 0, {}};
    const POINT centre{(kRegion.left + kRegion.right) / 2, (kRegion.top + kRegion.bottom) / 2};
    for (int i = 0; i <= kSteps; ++i) {
        if (i > 0) WheelSender::Step(centre, ScrollAxis::Vertical, 1);
        LineHashes before;
        for (int k = 0; k < 200; ++k) {
            blit.samples.push_back(TimeMs([&] { take.Take(kRegion); }));
            LineHashes now = RowHashes(take.Pixels());
            if (now == before) break;
            before = std::move(now);
        }
        const PixelRows p = take.Pixels();
        takes.emplace_back(p.bits, p.bits + (size_t)p.width * p.height);
    }
    // Each after a take of the screen, untimed, as the capture takes one before each match
    // (the picture's next rows are brought in meanwhile).
    BenchRow match{"one take matched and appended, region 1920x1000", "ms", 4, {}};
    for (int round = 0; round < 3; ++round) {
        ScrollStitcher stitcher;
        for (size_t i = 0; i < takes.size(); ++i) {
            take.Take(kRegion);
            const PixelRows p{takes[i].data(), kClientWidth, kClientHeight, kClientWidth};
            const double ms = TimeMs([&] { stitcher.Feed(p); });
            if (i > 0) match.samples.push_back(ms);
        }
    }
    PrintBenchRow(match);
    PrintBenchReference(blit);
    takes.clear();
    takes.shrink_to_fit();

    std::wstring self = Here() + L"scroll_bench.exe";
    HANDLE child = Start(L"\"" + self + L"\" --auto \"" + file + L".bmp\"");
    DWORD code = 1;
    if (child) {
        WaitForSingleObject(child, 600000);
        GetExitCodeProcess(child, &code);
        CloseHandle(child);
    }
    CloseHandle(CreateFileW((file + L".stop").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    WaitForSingleObject(sample, 10000);
    CloseHandle(sample);
    return (int)code;
}
