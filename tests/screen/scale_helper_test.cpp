// The outside scale helper, played by a fixture whose answers each test writes: where it
// is looked for, what it is told, and what its exit codes do to the logical rectangles.
#include "capture_session.h"
#include "scale_helper.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const RECT kSecond{1920, 0, 3200, 1024};

std::wstring TempFolder(const wchar_t* name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring folder = std::wstring(base) + name + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::wstring& path, const std::string& text)
{
    std::ofstream(path.c_str(), std::ios::binary) << text;
}

// Puts the fixture into a folder of its own, with the answers given, and points PATH at
// that folder (or not).
class ScaleHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t path[32768];
        GetEnvironmentVariableW(L"PATH", path, 32768);
        savedPath_ = path;
        GetCurrentDirectoryW(MAX_PATH, path);
        savedDirectory_ = path;
        folder_ = TempFolder(L"scale_helper_");
        DeleteFileW((folder_ + L"calls.txt").c_str());
        // The fixture's path is the test program's first argument.
        ASSERT_TRUE(CopyFileW(PathArgument(1).c_str(), (folder_ + L"screen_capture_helper.exe").c_str(), FALSE));
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"PATH", savedPath_.c_str());
        SetCurrentDirectoryW(savedDirectory_.c_str());
    }
    void Answer(const std::string& answers) { WriteFile(folder_ + L"answers.txt", answers); }
    void OnPath() { SetEnvironmentVariableW(L"PATH", (savedPath_ + L";" + folder_).c_str()); }
    std::string Calls() { return ReadFile(folder_ + L"calls.txt"); }

    std::vector<MonitorRecord*> Monitors() { return screen_.Monitors().Records(); }

    std::wstring folder_, savedPath_, savedDirectory_;
    ScreenModel screen_;
};

}  // namespace

TEST_F(ScaleHelperTest, FoundOnThePathAndToldTheMonitor)
{
    OnPath();
    Answer("1 125\n2 65537\n");
    const MonitorRecord& second = *Monitors()[1];
    EXPECT_EQ(FindScaleHelper(), folder_ + L"screen_capture_helper.exe");
    EXPECT_EQ(RunScaleHelper(second, ScaleHelperMode::Scale), 125);
    EXPECT_EQ(RunScaleHelper(second, ScaleHelperMode::Size), 65537);
    std::ostringstream expected;
    const long long handle = reinterpret_cast<intptr_t>(second.Monitor());
    expected << "screen_capture_helper  \\\\.\\DISPLAY2 " << handle << " 1\n"
             << "screen_capture_helper  \\\\.\\DISPLAY2 " << handle << " 2\n";
    EXPECT_EQ(Calls(), expected.str());
}

TEST_F(ScaleHelperTest, NeverStartedFromTheCurrentDirectory)
{
    // The helper sits only in the current directory and in a relative PATH entry.
    SetCurrentDirectoryW(folder_.c_str());
    SetEnvironmentVariableW(L"PATH", (savedPath_ + L";.;screen_capture_helper_dir").c_str());
    Answer("1 150\n");
    EXPECT_EQ(FindScaleHelper(), L"");
    EXPECT_EQ(RunScaleHelper(*Monitors()[0], ScaleHelperMode::Scale), -1);
    EXPECT_EQ(Calls(), "");
}

TEST_F(ScaleHelperTest, ScaleCheckTakesTheReportedSize)
{
    OnPath();
    // The second monitor is reported at 150 % and 1920 x 1080 logical; the first at 100 %.
    Answer("1 150\n2 " + std::to_string((1920 << 16) | 1080) + "\n");
    Monitors()[0]->SetLogicalRect(RECT{0, 0, 1920, 1080});
    RunScaleCheck(screen_.Monitors());
    // Both monitors asked for their scale, both are 1.0 by their rectangles: 1.5 differs.
    EXPECT_EQ(Monitors()[1]->LogicalRect(), (RECT{1920, 0, 3840, 1080}));
    EXPECT_EQ(Monitors()[0]->LogicalRect(), (RECT{0, 0, 1920, 1080}));
    EXPECT_FLOAT_EQ(screen_.Monitors().ScaleAt(POINT{2500, 10}), 1280.0f / 1920.0f);
}

TEST_F(ScaleHelperTest, AgreeingOrUnknownScaleAsksNoSize)
{
    OnPath();
    for (const char* scale : {"1 100\n", "1 105\n", "1 0\n", "1 -1\n"}) {
        DeleteFileW((folder_ + L"calls.txt").c_str());
        Answer(std::string(scale) + "2 " + std::to_string((1000 << 16) | 500) + "\n");
        RunScaleCheck(screen_.Monitors());
        EXPECT_EQ(Monitors()[1]->LogicalRect(), kSecond) << scale;
        EXPECT_EQ(Calls().find(" 2\n"), std::string::npos) << scale;
    }
}

TEST_F(ScaleHelperTest, FailedSizeQueryKeepsTheRectangle)
{
    OnPath();
    for (const char* answers : {"1 200\n2 -5\n", "1 200\n2 0\n", "1 200\n"}) {
        Answer(answers);
        RunScaleCheck(screen_.Monitors());
        EXPECT_EQ(Monitors()[1]->LogicalRect(), kSecond) << answers;
    }
}

TEST_F(ScaleHelperTest, MissingHelperChangesNothing)
{
    Answer("1 150\n2 " + std::to_string((1920 << 16) | 1080) + "\n");
    EXPECT_EQ(RunScaleHelper(*Monitors()[1], ScaleHelperMode::Scale), -1);
    RunScaleCheck(screen_.Monitors());
    EXPECT_EQ(Monitors()[1]->LogicalRect(), kSecond);
}

TEST_F(ScaleHelperTest, HangingHelperIsEndedAndChangesNothing)
{
    OnPath();
    Answer("1 150\n2 hang\n");
    const auto start = std::chrono::steady_clock::now();
    RunScaleCheck(screen_.Monitors());
    // Each monitor's size query is given up after the helper's time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2 * kScaleHelperTimeoutMs / 1000 + 10));
    EXPECT_EQ(Monitors()[1]->LogicalRect(), kSecond);
    EXPECT_EQ(Monitors()[0]->LogicalRect(), (RECT{0, 0, 1920, 1080}));
}

TEST_F(ScaleHelperTest, AWatcherHoldingItsMonitorRunsTheScaleCheck)
{
    OnPath();
    Answer("1 150\n2 " + std::to_string((1920 << 16) | 1080) + "\n");
    CaptureSession session(screen_);
    SwitchScreenWatcher& watcher = session.Watcher();
    ASSERT_TRUE(watcher.Start(RECT{0, 0, 1920, 1080}));
    watcher.HoldMonitor();
    EXPECT_TRUE(WaitUntil([&] { return Monitors()[1]->LogicalRect().right == 3840; }, std::chrono::seconds(20)));
}
