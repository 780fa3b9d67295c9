// The hidden host window that runs one capture modally.
#pragma once

#include <souistd.h>

class CMainDlg : public SOUI::SHostWnd {
public:
    explicit CMainDlg(const wchar_t* layoutName) : SHostWnd(layoutName) {}

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    bool PinRequested() const { return pinRequested_; }
    const RECT& PinnedRectDesktop() const { return pinnedDesktop_; }

private:
    void RunCapture();

    bool captureRunning_ = false;
    bool pinRequested_ = false;
    RECT pinnedCanvas_{};
    RECT pinnedDesktop_{};
};
