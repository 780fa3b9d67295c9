// The switch-screen watcher: a background thread that follows the pointer and tells its
// observers when the pointer has gone far enough beyond the monitor the capture dialog
// covers; while it holds that monitor (the user is busy with a selection) it re-checks the
// monitors' scales instead.
#pragma once

#include <windows.h>

#include <atomic>
#include <future>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

// Called on the watcher thread.
class SwitchScreenObserver {
public:
    virtual ~SwitchScreenObserver() = default;
    virtual void OnLeaveScreen() {}
    virtual void OnEnterScreen() {}
    virtual void OnOutsideTick() {}
    virtual void OnInsideTick() {}
    // How far beyond the monitor's edge the pointer must be before a switch.
    virtual void GetSwitchDistance(int& x, int& y)
    {
        x = 0;
        y = 0;
    }
    virtual void OnSwitchScreen(int distanceX, int distanceY, POINT pointer) {}
};

// How far p lies beyond r on each axis (0 on an axis where it is within), and whether it is
// inside r with the right and bottom edges exclusive.
struct PointerOffset {
    int x = 0;
    int y = 0;
    bool inside = false;
};
PointerOffset OffsetFromRect(const RECT& r, POINT p);

class MonitorList;
class WindowTree;

class SwitchScreenWatcher {
public:
    // It reads the monitors' rectangles and scales, and refreshes and sweeps the window tree
    // before a switch. The capture session owns one.
    SwitchScreenWatcher(MonitorList& monitors, WindowTree& windows) : monitors_(monitors), windows_(windows) {}
    // Stops the thread first.
    ~SwitchScreenWatcher() { Stop(); }
    SwitchScreenWatcher(const SwitchScreenWatcher&) = delete;
    SwitchScreenWatcher& operator=(const SwitchScreenWatcher&) = delete;

    void AddObserver(SwitchScreenObserver* observer);
    // After it returns the observer is never called again: a call in progress on the
    // watcher's thread is waited for (the caller's thread meanwhile takes the messages sent
    // to it, which the call may be waiting on), so an observer can remove itself when it
    // goes away.
    void RemoveObserver(SwitchScreenObserver* observer);
    void ClearObservers();

    // Starts following the pointer from the monitor the capture dialog covers (physical
    // rectangle); the capture session does this when there are two or more monitors. False when
    // no thread could start.
    bool Start(const RECT& monitor);
    // Stops the thread, waits for it and for the pending sweep, and forgets the observers.
    // Nothing when it is not running.
    void Stop();

    // From the first press on (or a typed region) the dialog stays on the monitor it covers:
    // the pointer moves it no more, and the polls re-check the monitors' scales instead. Until
    // region selection starts over.
    void HoldMonitor() { held_ = true; }
    void FollowPointerAgain() { held_ = false; }
    bool HoldsMonitor() const { return held_.load(); }
    // The capture ended: the thread stops at its next poll (Stop waits for it).
    void StopSoon() { stop_ = true; }
    // Polls made while the monitor was held, since the last scale check.
    int HeldPolls() const { return heldPolls_.load(); }

    // The monitor the capture dialog covers (physical rectangle).
    RECT CurrentMonitor() const;
    void SetCurrentMonitor(const RECT& r);

    bool Exited() const { return exited_.load(); }

    // Waits until the sweep of the window tree that the last switch started has finished:
    // the dialog shows itself on the new monitor only after it, or the sweep's probes would
    // meet the dialog instead of the windows there.
    void WaitForSweep();

    // One pass of the thread's loop (without its sleep); the thread calls it every poll.
    void PollOnce();

    // Where the pointer position comes from: GetCursorPos, or a test's stand-in.
    using PointerReader = BOOL(WINAPI*)(LPPOINT);
    void SetPointerReader(PointerReader reader) { readPointer_ = reader; }

    // How many polls in a row must find the pointer far enough beyond the edge before the
    // observers hear of a switch: 1 (at once) unless the pointer reads can be stale.
    void SetSwitchConfirmPolls(int polls) { confirmPolls_ = polls < 1 ? 1 : polls; }

private:
    void Run();
    void PrepareSwitch(POINT pointer);
    std::vector<SwitchScreenObserver*> ObserverSnapshot() const;
    // Calls f for each observer that is still registered when its turn comes.
    template <class F>
    void CallObservers(const std::vector<SwitchScreenObserver*>& observers, F f);

    MonitorList& monitors_;
    WindowTree& windows_;
    std::atomic<bool> held_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> heldPolls_{0};
    mutable std::mutex lock_;  // the observer list
    std::list<SwitchScreenObserver*> observers_;
    SwitchScreenObserver* calling_ = nullptr;  // the observer being called on the thread
    std::thread::id callingThread_;
    mutable std::mutex monitorLock_;  // the current monitor rectangle
    RECT current_{};
    bool inside_ = false;
    std::atomic<bool> exited_{true};
    int pollIntervalMs_ = 0;
    int heldIntervalMs_ = 0;
    std::mutex sweepLock_;  // the pending sweep's future
    std::shared_future<void> pendingSweep_;
    std::atomic<PointerReader> readPointer_{&::GetCursorPos};
    std::atomic<int> confirmPolls_{1};
    int beyondPolls_ = 0;  // polls in a row beyond some observer's distance
};

// Wine answers GetCursorPos from its server's record of the pointer while that record is
// less than 100 ms old, and a window appearing renews the record without re-reading the
// pointer. The record only learns where the pointer is from input to Wine's own windows, so
// after the pointer has crossed other programs' windows a read can give a position it left
// long ago (seen: 75 ms after the capture dialog appeared, a read gave where the pointer had
// been during the previous capture). Nine polls, 16 ms apart, outlast that, so a stale read
// alone never moves the dialog.
constexpr int kWineSwitchConfirmPolls = 9;

// The watcher thread's name.
constexpr wchar_t kWatcherThreadName[] = L"switch watcher";

// Polls between two scale checks while the monitor is held.
constexpr int kHeldPollsPerScaleCheck = 10;
