// The hidden host window that runs one capture modally; a pin ending leaves the pinned window
// it showed before the capture dialog went.
#pragma once

#include "source/pin/pin_dlg.h"

#include <souistd.h>

#include <memory>

class CaptureSession;

class CMainDlg : public SOUI::SHostWnd {
public:
    CMainDlg(const wchar_t* layoutName, CaptureSession& session) : SHostWnd(layoutName), session_(session) {}

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    // The pinned window a pin ending put on the screen (null after other endings).
    std::unique_ptr<CPinDlg> TakePin() { return std::move(pin_); }

private:
    void RunCapture();

    CaptureSession& session_;
    bool captureRunning_ = false;
    std::unique_ptr<CPinDlg> pin_;
};
