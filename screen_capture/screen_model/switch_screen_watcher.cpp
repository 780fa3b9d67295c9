#include "switch_screen_watcher.h"

#include "monitor_list.h"
#include "scale_helper.h"
#include "window_tree.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// The thread's name for debuggers (Wine passes it on to the host's thread name, where the
// end-to-end tests look for the watcher); Windows 10 and later.
void NameThisThread(const wchar_t* name)
{
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (auto set = kernel ? reinterpret_cast<SetDescription>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")))
                          : nullptr)
        set(GetCurrentThread(), name);
}

}  // namespace

PointerOffset OffsetFromRect(const RECT& r, POINT p)
{
    PointerOffset offset;
    offset.inside = PtInRect(&r, p) != FALSE;
    if (p.x < r.left)
        offset.x = r.left - p.x;
    else if (p.x > r.right)
        offset.x = p.x - r.right;
    if (p.y < r.top)
        offset.y = r.top - p.y;
    else if (p.y > r.bottom)
        offset.y = p.y - r.bottom;
    return offset;
}

void SwitchScreenWatcher::AddObserver(SwitchScreenObserver* observer)
{
    std::lock_guard<std::mutex> lock(lock_);
    observers_.push_front(observer);
}

void SwitchScreenWatcher::RemoveObserver(SwitchScreenObserver* observer)
{
    if (!observer) return;
    std::unique_lock<std::mutex> lock(lock_);
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it != observers_.end()) observers_.erase(it);
    // An observer being destroyed must not be called any more: wait out a call in progress
    // on the watcher's thread (not when the observer removes itself from inside that call).
    while (calling_ == observer && callingThread_ != std::this_thread::get_id()) {
        lock.unlock();
        // The call may be sending this thread a message (the capture dialog's switch).
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
}

template <class F>
void SwitchScreenWatcher::CallObservers(const std::vector<SwitchScreenObserver*>& observers, F f)
{
    for (SwitchScreenObserver* observer : observers) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) continue;
            calling_ = observer;
            callingThread_ = std::this_thread::get_id();
        }
        f(observer);
        std::lock_guard<std::mutex> lock(lock_);
        calling_ = nullptr;
    }
}

std::vector<SwitchScreenObserver*> SwitchScreenWatcher::ObserverSnapshot() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return std::vector<SwitchScreenObserver*>(observers_.begin(), observers_.end());
}

void SwitchScreenWatcher::ClearObservers()
{
    std::lock_guard<std::mutex> lock(lock_);
    observers_.clear();
}

RECT SwitchScreenWatcher::CurrentMonitor() const
{
    std::lock_guard<std::mutex> lock(monitorLock_);
    return current_;
}

void SwitchScreenWatcher::SetCurrentMonitor(const RECT& r)
{
    std::lock_guard<std::mutex> lock(monitorLock_);
    current_ = r;
}

bool SwitchScreenWatcher::Start(const RECT& monitor)
{
    SetCurrentMonitor(monitor);
    held_ = false;
    inside_ = true;
    stop_ = false;
    pollIntervalMs_ = 16;
    heldIntervalMs_ = 128;
    heldPolls_ = 0;
    beyondPolls_ = 0;
    exited_ = false;  // set before the thread runs, so that a stop right now waits for it
    try {
        std::thread(&SwitchScreenWatcher::Run, this).detach();
    } catch (const std::system_error&) {
        exited_ = true;
        return false;
    }
    return true;
}

void SwitchScreenWatcher::Run()
{
    NameThisThread(kWatcherThreadName);
    exited_ = false;
    while (!stop_) {
        if (held_) {
            if (heldIntervalMs_ != 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(heldIntervalMs_));
                if (++heldPolls_ >= kHeldPollsPerScaleCheck) {
                    RunScaleCheck(monitors_);
                    heldPolls_ = 0;
                }
            }
            continue;
        }
        PollOnce();
    }
    exited_ = true;
}

void SwitchScreenWatcher::PrepareSwitch(POINT pointer)
{
    windows_.RefreshWindowRects(&windows_.Desktop());
    const RECT monitor = monitors_.RectAt(pointer);
    WindowTree& windows = windows_;
    std::shared_future<void> sweep =
        std::async(std::launch::async, [&windows, monitor] { windows.SweepMonitor(monitor); }).share();
    std::shared_future<void> previous;
    {
        std::lock_guard<std::mutex> lock(sweepLock_);
        previous = std::move(pendingSweep_);
        pendingSweep_ = std::move(sweep);
    }
    // Dropping the previous future waits for its sweep when it is still running.
}

void SwitchScreenWatcher::WaitForSweep()
{
    std::shared_future<void> sweep;
    {
        std::lock_guard<std::mutex> lock(sweepLock_);
        sweep = pendingSweep_;
    }
    if (sweep.valid()) sweep.wait();
}

void SwitchScreenWatcher::PollOnce()
{
    POINT pointer{};
    // No position is no move: the read fails while another desktop (a lock screen, an
    // elevation prompt) takes the input, and (0, 0) would read as a move to the primary.
    if (!readPointer_.load()(&pointer)) {
        if (pollIntervalMs_ != 0) std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs_));
        return;
    }
    const PointerOffset offset = OffsetFromRect(CurrentMonitor(), pointer);

    // Observers are called under no lock: the capture dialog answers a switch by sending a
    // message to its window, whose handling may add or remove observers.
    if (!offset.inside) {
        std::vector<SwitchScreenObserver*> due;
        CallObservers(ObserverSnapshot(), [&](SwitchScreenObserver* observer) {
            int needX = 0, needY = 0;
            observer->GetSwitchDistance(needX, needY);
            if (offset.x >= needX || offset.y >= needY) due.push_back(observer);
        });
        beyondPolls_ = due.empty() ? 0 : beyondPolls_ + 1;
        // A press since the pointer was read holds the dialog where it is: the switch the
        // read called for is dropped (the pointer went no further than the press).
        if (beyondPolls_ >= confirmPolls_ && !due.empty() && !held_) {
            // One refresh and sweep of the window tree per switch, however many observers
            // hear of it (the capture dialog moves, the magnifier follows).
            PrepareSwitch(pointer);
            CallObservers(
                due, [&](SwitchScreenObserver* observer) { observer->OnSwitchScreen(offset.x, offset.y, pointer); });
        }
    } else {
        beyondPolls_ = 0;
    }

    if (pollIntervalMs_ != 0) std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs_));
    if (stop_) return;
    CallObservers(ObserverSnapshot(), [&](SwitchScreenObserver* observer) {
        if (offset.inside) {
            observer->OnInsideTick();
            if (!inside_) {
                observer->OnEnterScreen();
                inside_ = true;
            }
        } else {
            observer->OnOutsideTick();
            if (inside_) {
                observer->OnLeaveScreen();
                inside_ = false;
            }
        }
    });
}

void SwitchScreenWatcher::Stop()
{
    stop_ = true;
    while (!exited_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WaitForSweep();
    ClearObservers();
}
