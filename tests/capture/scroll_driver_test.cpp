// The scrolling capture's driver over the sample page (tests/e2e/scroll_sample) on the bench's
// live screen, with real wheel clicks, scroll bar clicks and keys from the X server: scrolled by
// hand to the end, and by automatic scrolling to its stop, the stitched picture is the sample's
// own picture from the region's first row to its last (pixels, not sizes), sticky header and
// footer once; a fling past the region is dropped with the state line saying so and recovered
// after scrolling back; a sideways page with a frozen column.
#include "region_take.h"
#include "wheel_sender.h"
#include "scroll_driver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The sample window's answer: its scroll position.
constexpr UINT kPositionQuery = WM_APP + 1;

std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}


// The sample page in a process of its own, at a place on the second monitor.
class Sample {
public:
    Sample(int x, int y, int w, int h, const std::wstring& options)
        : sideways_(options.find(L"--sideways") != std::wstring::npos),
          file_(TempFile((L"scroll_sample_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++count_))
                             .c_str()))
    {
        // Names come again in a new prefix (its process numbers start over): what a sample of an
        // earlier run left goes first.
        RemoveFiles();
        const std::wstring exe = PathArgument(1);
        std::wstring line = L"\"" + exe + L"\" \"" + file_ + L"\" " + std::to_wstring(x) + L" " + std::to_wstring(y) +
                            L" " + std::to_wstring(w) + L" " + std::to_wstring(h) + L" " + options;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
        }
        up_ = WaitUntil(
            [&] {
                FILE* ready = _wfopen(file_.c_str(), L"r");
                if (!ready) return false;
                char word[16] = {};
                const bool read = std::fscanf(ready, "%15s %ld %ld %d %d %d %d %d", word, &client_.left, &client_.top,
                                              &clientWidth_, &clientHeight_, &header_, &footer_, &page_) == 8 &&
                                  std::string(word) == "ready";
                std::fclose(ready);
                return read;
            },
            std::chrono::seconds(30));
        client_.right = client_.left + clientWidth_;
        client_.bottom = client_.top + clientHeight_;
        if (up_) window_ = WindowOf(GetProcessId(process_));
        up_ = up_ && window_;
    }
    ~Sample()
    {
        CloseHandle(CreateFileW((file_ + L".stop").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (process_) {
            WaitForSingleObject(process_, 10000);
            CloseHandle(process_);
        }
        RemoveFiles();
    }
    void RemoveFiles() const
    {
        for (const wchar_t* suffix : {L"", L".stop", L".pos", L".bmp", L".pos.part", L".part"})
            DeleteFileW((file_ + suffix).c_str());
    }
    bool Up() const { return up_; }
    const RECT& Client() const { return client_; }
    // The page's scroll position, asked of the sample's window (its FILE.pos is for readers
    // outside Wine: one held open here, even while it is read, makes the sample's next
    // replacement of it fail, and the file then tells a position the page has left).
    int Position() const
    {
        DWORD_PTR p = (DWORD_PTR)-1;
        if (!SendMessageTimeoutW(window_, kPositionQuery, 0, 0, SMTO_ABORTIFHUNG, 5000, &p)) return -1;
        return (int)p;
    }
    // The picture a capture of `region` scrolled from the top to `last` gives: the sample's
    // tall (or wide) picture cut to the region's columns (rows) and its first row to its last.
    std::vector<uint32_t> Expected(const RECT& region, bool sideways, int last, int* width, int* height) const
    {
        std::vector<uint32_t> out;
        FILE* f = _wfopen((file_ + L".bmp").c_str(), L"rb");
        if (!f) return out;
        BITMAPFILEHEADER fh;
        BITMAPINFOHEADER ih;
        std::fread(&fh, sizeof fh, 1, f);
        std::fread(&ih, sizeof ih, 1, f);
        const int tw = ih.biWidth, th = -ih.biHeight;
        std::vector<uint32_t> tall((size_t)tw * th);
        std::fseek(f, fh.bfOffBits, SEEK_SET);
        std::fread(tall.data(), 4, tall.size(), f);
        std::fclose(f);
        // Along the scroll: the region's first line in the client, to the page's `last` position
        // plus the region's lines below the page's view.
        const int a0 = sideways ? region.left - client_.left : region.top - client_.top;
        const int a1 = sideways ? region.right - client_.left : region.bottom - client_.top;
        const int c0 = sideways ? region.top - client_.top : region.left - client_.left;
        const int c1 = sideways ? region.bottom - client_.top : region.right - client_.left;
        const int along = a1 + last;
        *width = sideways ? along - a0 : c1 - c0;
        *height = sideways ? c1 - c0 : along - a0;
        out.resize((size_t)*width * *height);
        for (int y = 0; y < *height; ++y)
            for (int x = 0; x < *width; ++x) {
                // Past the page's view the client shows the footer, which the tall picture has
                // after the whole page.
                int ta = (sideways ? x : y) + a0;
                const int viewEnd = (sideways ? clientWidth_ : clientHeight_) - footer_ + last;
                if (ta >= viewEnd) ta = header_ + page_ + (ta - viewEnd);
                const int tc = (sideways ? y : x) + c0;
                out[(size_t)y * *width + x] = sideways ? tall[(size_t)tc * tw + ta] : tall[(size_t)ta * tw + tc];
            }
        return out;
    }
    bool Sideways() const { return sideways_; }
    // The last scroll position.
    int Last() const { return page_ - ((sideways_ ? clientWidth_ : clientHeight_) - header_ - footer_); }

private:
    // The sample's top-level window of its class.
    static HWND WindowOf(DWORD processId)
    {
        struct Search {
            DWORD processId;
            HWND found;
        } search{processId, nullptr};
        EnumWindows(
            [](HWND w, LPARAM lp) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lp);
                DWORD owner = 0;
                wchar_t cls[32] = L"";
                GetWindowThreadProcessId(w, &owner);
                GetClassNameW(w, cls, 32);
                if (owner != s->processId || std::wstring(cls) != L"scroll_sample") return TRUE;
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    static int count_;
    bool sideways_;
    std::wstring file_;
    HANDLE process_ = nullptr;
    HWND window_ = nullptr;
    bool up_ = false;
    RECT client_{};
    int clientWidth_ = 0, clientHeight_ = 0, header_ = 0, footer_ = 0, page_ = 0;
};
int Sample::count_ = 0;

std::string Differs(const PixelRows& got, const std::vector<uint32_t>& want, int width, int height)
{
    if (got.width != width || got.height != height)
        return "picture " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", the sample's " +
               std::to_string(width) + "x" + std::to_string(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (got.At(x, y) != (want[(size_t)y * width + x] & 0xFFFFFF))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") differs";
    return "";
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The pointer to a desktop point, through the X server, and there.
bool MovePointer(POINT at)
{
    if (!Xdotool(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y))) return false;
    return WaitUntil([&] {
        POINT p{};
        return GetCursorPos(&p) && p.x == at.x && p.y == at.y;
    });
}

// Which window the automatic scrolling's wheel steps go to, for a failure's message.
std::string WheelTarget(const RECT& region)
{
    HWND w = WheelSender::TargetAt(Centre(region));
    char cls[64] = "", title[64] = "";
    if (w) {
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, title, sizeof title);
    }
    return std::string("the wheel steps go to ") + (w ? std::string("\"") + title + "\" of class " + cls : "no window");
}

// Where the stitched picture differs from the sample's own picture of the page from the top to
// its end in the region; empty when it is exactly that.
std::string AgainstTheWholePage(const ScrollDriver& driver, const Sample& sample, const RECT& region)
{
    int width = 0, height = 0;
    const auto want = sample.Expected(region, sample.Sideways(), sample.Last(), &width, &height);
    return Differs(driver.Stitcher().Picture(), want, width, height);
}

// Waits until the screen shows the sample's first screen in the region, pixel for pixel (a
// window's first drawing reaches the screen a moment after it says it is up). Empty when it
// does; else what differs, with the screen's take written beside the sample's files.
std::string ShowsTheTop(const Sample& sample, const RECT& region, bool sideways)
{
    int width = 0, height = 0;
    const auto want = sample.Expected(region, sideways, 0, &width, &height);
    RegionTake take;
    std::string why = "no take";
    if (WaitUntil([&] {
            why = take.Take(region) ? Differs(take.Pixels(), want, width, height) : "no take";
            return why.empty();
        }))
        return "";
    const PixelRows p = take.Pixels();
    const std::wstring path = TempFile(L"scroll_driver_screen.bmp");
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        BITMAPFILEHEADER fh{};
        BITMAPINFOHEADER ih{};
        ih.biSize = sizeof ih;
        ih.biWidth = p.width;
        ih.biHeight = -p.height;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof ih;
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&ih, sizeof ih, 1, f);
        std::fwrite(p.bits, 4, (size_t)p.width * p.height, f);
        std::fclose(f);
    }
    return "the screen never showed the sample's top: " + why + " (the screen in " +
           std::string(path.begin(), path.end()) + ")";
}

// One input from the X server, then takes by hand until the page has moved (if it does) and
// the driver has stitched where the page stands, or (when a drop is expected) has dropped the
// take with the state line saying so. Empty when it has; else where the page and the last good
// take stand.
std::string ByHand(ScrollDriver& driver, const Sample& sample, const std::wstring& input, bool drop = false)
{
    const int before = sample.Position();
    if (!Xdotool(input)) return "xdotool failed";
    WaitUntil([&] { return sample.Position() != before; }, std::chrono::seconds(5));
    if (WaitUntil(
            [&] {
                driver.TakeByHand();
                if (drop) return driver.State() == ScrollState::TooFast;
                return driver.Stitcher().Position() == sample.Position() && driver.State() != ScrollState::TooFast;
            },
            std::chrono::seconds(10)))
        return "";
    return "page at " + std::to_string(sample.Position()) + " (before " + std::to_string(before) +
           "), the last good take at " + std::to_string(driver.Stitcher().Position()) + ", state " +
           std::to_string((int)driver.State());
}

class ScrollDriverOnTheScreen : public testing::Test {};

TEST_F(ScrollDriverOnTheScreen, ByHandWithTheWheelTheBarAndTheKeysToTheEnd)
{
    Sample sample(2000, 100, 720, 600, L"--page 2400 --notch 90");
    ASSERT_TRUE(sample.Up());
    const RECT& c = sample.Client();
    // Part of the client: a little of the header and of the footer inside the region.
    const RECT region{c.left + 20, c.top + 10, c.right - 40, c.bottom - 10};
    ASSERT_EQ(ShowsTheTop(sample, region, sample.Sideways()), "");
    ScrollDriver driver(region);
    ASSERT_TRUE(driver.Begin());
    const POINT at = Centre(region);
    ASSERT_TRUE(MovePointer(at));
    // Three wheel clicks down, the scroll bar's arrow, the arrow key a few times, and the wheel
    // on to the end; once back up a little, which adds nothing. (No step of a page: a button or
    // key held a moment too long repeats it, past what a take can be matched over.)
    const int barX = c.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    std::vector<std::wstring> inputs = {L"click 5", L"click 5", L"click 5"};
    inputs.push_back(L"mousemove " + std::to_wstring(barX) + L" " + std::to_wstring(c.bottom - 6) + L" click 1");
    inputs.push_back(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" key Down");
    inputs.push_back(L"key Down");
    inputs.push_back(L"click 4");
    for (int i = 0; i < 40; ++i) inputs.push_back(L"click 5");
    for (const std::wstring& input : inputs) {
        if (sample.Position() == sample.Last()) break;
        ASSERT_EQ(ByHand(driver, sample, input), "") << "after " << std::string(input.begin(), input.end());
        EXPECT_NE(driver.State(), ScrollState::TooFast) << std::string(input.begin(), input.end());
    }
    ASSERT_EQ(sample.Position(), sample.Last());
    ASSERT_TRUE(WaitUntil([&] {
        driver.TakeByHand();
        return driver.Stitcher().Position() == sample.Last();
    }));
    EXPECT_EQ(driver.Stitcher().Axis(), ScrollAxis::Vertical);
    EXPECT_EQ(AgainstTheWholePage(driver, sample, region), "");
}

TEST_F(ScrollDriverOnTheScreen, AutomaticScrollingStopsAtTheEndWithThePageWhole)
{
    Sample sample(2000, 80, 700, 640, L"--page 5000 --notch 60");
    ASSERT_TRUE(sample.Up());
    const RECT& c = sample.Client();
    const RECT region{c.left, c.top, c.right, c.bottom};
    ASSERT_EQ(ShowsTheTop(sample, region, sample.Sideways()), "");
    ScrollDriver driver(region);
    ASSERT_TRUE(driver.Begin());
    driver.StartAuto();
    EXPECT_EQ(driver.State(), ScrollState::Auto);
    for (int i = 0; i < 2000 && driver.Running(); ++i) driver.Advance();
    EXPECT_EQ(driver.LastStop(), AutoScrollStop::End);
    EXPECT_EQ(driver.State(), ScrollState::AtEnd);
    EXPECT_EQ(sample.Position(), sample.Last()) << WheelTarget(region);
    EXPECT_EQ(AgainstTheWholePage(driver, sample, region), "");
}

TEST_F(ScrollDriverOnTheScreen, AFlingPastTheRegionIsDroppedAndRecoveredAfterScrollingBack)
{
    // A notch moves the page 400 rows, more than the region's 328 moving ones; the arrow keys
    // move it 20.
    Sample sample(2000, 100, 700, 400, L"--page 900 --notch 400");
    ASSERT_TRUE(sample.Up());
    const RECT& c = sample.Client();
    const RECT region{c.left + 10, c.top + 4, c.right - 10, c.bottom - 4};
    ASSERT_EQ(ShowsTheTop(sample, region, sample.Sideways()), "");
    ScrollDriver driver(region);
    ASSERT_TRUE(driver.Begin());
    ASSERT_TRUE(MovePointer(Centre(region)));
    ASSERT_EQ(ByHand(driver, sample, L"key Down"), "");
    ASSERT_EQ(driver.State(), ScrollState::ByHand);
    const int good = driver.Stitcher().Position();
    ASSERT_GT(good, 0);
    ASSERT_EQ(ByHand(driver, sample, L"click 5", true), "");
    EXPECT_EQ(sample.Position(), good + 400);
    EXPECT_EQ(driver.Stitcher().Position(), good) << "a take that matched nowhere was stitched";
    EXPECT_STREQ(ScrollStateText(driver.State()), L"滚动过快，请往回滚动一点");
    // Back up: the page is where the last good take was, and the capture goes on from there.
    ASSERT_EQ(ByHand(driver, sample, L"click 4"), "");
    EXPECT_NE(driver.State(), ScrollState::TooFast)
        << "page at " << sample.Position() << ", the last good take at " << driver.Stitcher().Position();
    while (sample.Position() < sample.Last()) {
        ASSERT_EQ(ByHand(driver, sample, L"key Down"), "");
        ASSERT_NE(driver.State(), ScrollState::TooFast);
    }
    ASSERT_TRUE(WaitUntil([&] {
        driver.TakeByHand();
        return driver.Stitcher().Position() == sample.Last();
    }));
    EXPECT_EQ(AgainstTheWholePage(driver, sample, region), "");
}

TEST_F(ScrollDriverOnTheScreen, ASidewaysPageWithAFrozenColumnByAutomaticScrolling)
{
    Sample sample(1960, 300, 1100, 360, L"--sideways --page 4000 --notch 200 --header 70");
    ASSERT_TRUE(sample.Up());
    const RECT& c = sample.Client();
    const RECT region{c.left + 5, c.top + 20, c.right - 30, c.bottom - 20};
    ASSERT_EQ(ShowsTheTop(sample, region, sample.Sideways()), "");
    ScrollDriver driver(region);
    ASSERT_TRUE(driver.Begin());
    driver.StartAuto();
    for (int i = 0; i < 2000 && driver.Running(); ++i) driver.Advance();
    EXPECT_EQ(driver.LastStop(), AutoScrollStop::End);
    EXPECT_EQ(driver.Stitcher().Axis(), ScrollAxis::Horizontal);
    EXPECT_EQ(sample.Position(), sample.Last()) << WheelTarget(region);
    EXPECT_EQ(AgainstTheWholePage(driver, sample, region), "");
}

}  // namespace
