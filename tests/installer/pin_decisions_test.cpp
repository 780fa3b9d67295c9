// The taskbar decisions behind the pin seam: which branch a Windows version takes, what the
// pinned list is asked and told, which verb runs. Wine has neither the pinned list nor the
// pin verbs, so a recording seam stands in for them; the shortcut files are real.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

#include "pin_seam.h"
#include "shortcut.h"

namespace {

// The result goes into the recorded calls, where "(none)" marks the side of a Modify that was not
// given: pinning reads "(none) -> path", unpinning "path -> (none)".
std::wstring PathOf(PCIDLIST_ABSOLUTE item)
{
    if (item == nullptr) return L"(none)";
    // Zeroed so that an item without a file system path gives an empty text instead of stray
    // characters.
    wchar_t path[MAX_PATH] = {};
    SHGetPathFromIDListW(item, path);
    return path;
}

// Both script and log: a test sets what the fake shell answers, then compares `calls` whole, so an
// extra call or a changed order fails too. The fakes hold only a pointer to it, so state outlasts
// the short-lived list and verb objects, and the recorder must outlive the seam.
struct Recorder {
    bool pinned = false;
    bool list_available = true;
    std::vector<std::wstring> calls;
    std::vector<std::wstring> verb_names;  // what the shell offers for the item
    std::wstring opened_folder, opened_item;
};

class RecordingPinnedList : public velloc::PinnedList {
public:
    explicit RecordingPinnedList(Recorder* r) : r_(r) {}
    HRESULT IsPinned(PCIDLIST_ABSOLUTE item) override
    {
        r_->calls.push_back(L"IsPinned " + PathOf(item));
        // S_FALSE is a success code as well, so a caller that tested only for success would take
        // an unpinned item for a pinned one.
        return r_->pinned ? S_OK : S_FALSE;
    }
    HRESULT Modify(PCIDLIST_ABSOLUTE remove, PCIDLIST_ABSOLUTE add) override
    {
        r_->calls.push_back(L"Modify " + PathOf(remove) + L" -> " + PathOf(add));
        // The state follows the call: adding an item pins, a null `add` unpins. A later IsPinned
        // on the same recorder therefore sees the result, even through a newly opened list.
        r_->pinned = add != nullptr;
        return S_OK;
    }

private:
    Recorder* r_;
};

class RecordingVerbs : public velloc::ItemVerbs {
public:
    explicit RecordingVerbs(Recorder* r) : r_(r) {}
    // Count and Name leave no entry in the log, so the expected lists show just the verb that was
    // run and not the search for it.
    long Count() override { return static_cast<long>(r_->verb_names.size()); }
    bool Name(long i, std::wstring* name) override
    {
        *name = r_->verb_names[static_cast<size_t>(i)];
        return true;
    }
    bool Run(long i) override
    {
        r_->calls.push_back(L"DoIt " + r_->verb_names[static_cast<size_t>(i)]);
        return true;
    }

private:
    Recorder* r_;
};

class RecordingSeam : public velloc::ShellPinSeam {
public:
    RecordingSeam(Recorder* r, DWORD major, bool xp, std::wstring folder)
        : r_(r), major_(major), xp_(xp), folder_(std::move(folder))
    {
    }
    DWORD MajorVersion() override { return major_; }
    bool IsWindowsXpOr2003() override { return xp_; }
    bool QuickLaunchFolder(std::wstring* folder) override
    {
        *folder = folder_;
        return true;
    }
    // Hands out the names with their & marks, as the offered verbs carry them, and fails for an id
    // other than the two. Each request is logged with its number, which lets a test see that the
    // verb branch was taken.
    bool LoadVerbName(UINT id, std::wstring* name) override
    {
        r_->calls.push_back(L"LoadVerbName " + std::to_wstring(id));
        if (id == velloc::kPinVerbId)
            *name = L"Pin to Tas&kbar";
        else if (id == velloc::kUnpinVerbId)
            *name = L"Unpin from Tas&kbar";
        else
            return false;
        return true;
    }
    std::unique_ptr<velloc::ItemVerbs> OpenItemVerbs(const std::wstring& folder, const std::wstring& item) override
    {
        // Kept apart from `calls`: the folder and the file name are checked on their own, as the
        // item is opened by both.
        r_->opened_folder = folder;
        r_->opened_item = item;
        return std::make_unique<RecordingVerbs>(r_);
    }
    std::unique_ptr<velloc::PinnedList> OpenPinnedList() override
    {
        // Stands for a system without the pinned list. Nothing is logged, so such a run leaves
        // `calls` empty.
        if (!r_->list_available) return nullptr;
        return std::make_unique<RecordingPinnedList>(r_);
    }

private:
    Recorder* r_;
    DWORD major_;
    bool xp_;
    std::wstring folder_;
};

class PinDecisions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM has to be ready on this thread before a test writes a shortcut or LinkTarget loads
        // one.
        CoInitialize(nullptr);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Process id and counter give each test a folder of its own, so a file left by an earlier
        // test cannot satisfy a PathFileExistsW check.
        folder_ = std::wstring(temp) + L"velloc-pin-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(counter_++) + L"\\Quick Launch";  // made by the plug-in
    }
    std::wstring Link(const std::wstring& name) const { return folder_ + L"\\" + name + L".lnk"; }
    // Reads a shortcut back through the shell. On failure the target is empty and *workdir stays
    // as it was.
    static std::wstring LinkTarget(const std::wstring& path, std::wstring* workdir)
    {
        IShellLinkW* link = nullptr;
        std::wstring target;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_ALL, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link)))) {
            return target;
        }
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
                wchar_t buffer[MAX_PATH] = {};
                // The raw path is the stored text with variables left unexpanded, so a target that
                // was saved with %SystemRoot% would show up as such.
                link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
                target = buffer;
                // Cleared so that a failed read of the working directory cannot pass the target
                // off as one.
                buffer[0] = L'\0';
                link->GetWorkingDirectory(buffer, MAX_PATH);
                *workdir = buffer;
            }
            file->Release();
        }
        link->Release();
        return target;
    }

    Recorder r_;
    std::wstring folder_;
    // Static because gtest makes a new fixture object for each test; a plain member would start at
    // 0 every time.
    static int counter_;
};
int PinDecisions::counter_ = 0;

TEST_F(PinDecisions, Windows10PinsWhatIsNotPinnedYet)
{
    RecordingSeam seam(&r_, 10, false, folder_);
    // The target does not exist, yet the shortcut is written and pinned; its working directory is
    // the target's folder.
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\missing app.exe", L"Velloc.Test", L"App");
    ASSERT_TRUE(PathFileExistsW(Link(L"App").c_str()));
    std::wstring workdir;
    EXPECT_EQ(LinkTarget(Link(L"App"), &workdir), L"C:\\velloc\\missing app.exe");
    EXPECT_EQ(workdir, L"C:\\velloc");
    EXPECT_EQ(r_.calls, (std::vector<std::wstring>{L"IsPinned " + Link(L"App"), L"Modify (none) -> " + Link(L"App")}));
}

TEST_F(PinDecisions, Windows10DoesNotPinTwice)
{
    RecordingSeam seam(&r_, 10, false, folder_);
    r_.pinned = true;
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\app.exe", L"Velloc.Test", L"App");
    EXPECT_EQ(r_.calls, (std::vector<std::wstring>{L"IsPinned " + Link(L"App")}));
}

TEST_F(PinDecisions, Windows10UnpinsOnlyWhatIsPinnedAndKeepsTheFile)
{
    // Version 11 must take the same branch as 10.
    RecordingSeam seam(&r_, 11, false, folder_);
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\app.exe", L"Velloc.Test", L"App");
    // Drops the calls of the pinning, so that the comparison covers the unpin step alone.
    r_.calls.clear();
    velloc::UnpinShortcut(seam, L"App");
    EXPECT_EQ(r_.calls,
              (std::vector<std::wstring>{L"IsPinned " + Link(L"App"), L"Modify " + Link(L"App") + L" -> (none)"}));
    r_.calls.clear();
    velloc::UnpinShortcut(seam, L"App");  // not pinned any more
    EXPECT_EQ(r_.calls, (std::vector<std::wstring>{L"IsPinned " + Link(L"App")}));
    EXPECT_TRUE(PathFileExistsW(Link(L"App").c_str()));
}

TEST_F(PinDecisions, Windows10WithoutPinnedListStillWritesTheShortcut)
{
    RecordingSeam seam(&r_, 10, false, folder_);
    r_.list_available = false;
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\app.exe", L"Velloc.Test", L"App");
    EXPECT_TRUE(PathFileExistsW(Link(L"App").c_str()));
    // Empty also means there was no fallback to the verbs, since that would have logged a
    // LoadVerbName.
    EXPECT_TRUE(r_.calls.empty());
}

TEST_F(PinDecisions, BeforeWindows10RunsThePinVerbByItsExactName)
{
    RecordingSeam seam(&r_, 6, false, folder_);
    // Two near misses surround the right name, one without the & and one with a trailing space.
    // Running either would change the DoIt entry, so the comparison has to be exact.
    r_.verb_names = {L"&Open", L"Pin to Taskbar", L"Pin to Tas&kbar", L"Pin to Tas&kbar "};
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\app.exe", L"Velloc.Test", L"App");
    EXPECT_EQ(r_.calls, (std::vector<std::wstring>{L"LoadVerbName 5386", L"DoIt Pin to Tas&kbar"}));
    EXPECT_EQ(r_.opened_folder, folder_);
    EXPECT_EQ(r_.opened_item, L"App.lnk");
}

TEST_F(PinDecisions, BeforeWindows10ASecondCreateFindsOnlyTheUnpinVerb)
{
    RecordingSeam seam(&r_, 6, false, folder_);
    r_.verb_names = {L"&Open", L"Unpin from Tas&kbar"};
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\app.exe", L"Velloc.Test", L"App");
    // The name was loaded but no offered verb matched, so creating again does not toggle the pin
    // off.
    EXPECT_EQ(r_.calls, (std::vector<std::wstring>{L"LoadVerbName 5386"}));
    EXPECT_TRUE(PathFileExistsW(Link(L"App").c_str()));
    r_.calls.clear();
    velloc::UnpinShortcut(seam, L"App");
    EXPECT_EQ(r_.calls, (std::vector<std::wstring>{L"LoadVerbName 5387", L"DoIt Unpin from Tas&kbar"}));
    EXPECT_TRUE(PathFileExistsW(Link(L"App").c_str()));
}

TEST_F(PinDecisions, WindowsXpAndServer2003DoNothing)
{
    RecordingSeam seam(&r_, 5, true, folder_);
    velloc::CreateAndPinShortcut(seam, L"C:\\velloc\\app.exe", L"Velloc.Test", L"App");
    velloc::UnpinShortcut(seam, L"App");
    // Not even the shortcut file is made, and neither the list nor the verbs are touched.
    EXPECT_FALSE(PathFileExistsW(Link(L"App").c_str()));
    EXPECT_TRUE(r_.calls.empty());
}

TEST_F(PinDecisions, NamesAreExpandedOnCreateButNotOnRemove)
{
    SetEnvironmentVariableW(L"VELLOC_UNIT_NAME", L"Expanded");
    for (DWORD major : {6ul, 10ul}) {
        // A fresh recorder for each version that says yes to everything: both verbs are offered
        // and the item counts as pinned. An unpin step that expanded the name would find the file
        // and leave a DoIt or Modify behind.
        Recorder r;
        r.verb_names = {L"Pin to Tas&kbar", L"Unpin from Tas&kbar"};
        r.pinned = true;
        RecordingSeam seam(&r, major, false, folder_);
        velloc::CreateAndPinShortcut(seam, L"%SystemRoot%\\notepad.exe", L"Velloc.Test", L"App %VELLOC_UNIT_NAME%");
        ASSERT_TRUE(PathFileExistsW(Link(L"App Expanded").c_str())) << major;
        std::wstring workdir;
        wchar_t windows[MAX_PATH];
        // Taken from the environment, so the expectation holds wherever Windows is installed.
        GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
        EXPECT_EQ(LinkTarget(Link(L"App Expanded"), &workdir), std::wstring(windows) + L"\\notepad.exe");
        EXPECT_EQ(workdir, windows);
        // The pin and unpin steps use the name as given: no such file, nothing is run.
        r.calls.clear();
        velloc::UnpinShortcut(seam, L"App %VELLOC_UNIT_NAME%");
        // Looking up a name or asking IsPinned is allowed here; only acting on the item is not.
        for (const std::wstring& call : r.calls) {
            EXPECT_EQ(call.find(L"DoIt"), std::wstring::npos) << major;
            EXPECT_EQ(call.find(L"Modify"), std::wstring::npos) << major;
        }
    }
}

}  // namespace
