// Editor benchmark: the real capture dialog with the program's resources over the first
// monitor (1920x1080), driven with window messages as the pointer would drive it.
//   - the dialog's start, and its bars built after the first paint;
//   - dragging a fixed region: one pointer move, the size label and the operate bar placed,
//     the dialog repainted;
//   - a click on a tool button until the attribute bar for that tool is painted;
//   - a pen stroke over the whole monitor: one pointer move to the repainted preview, at the
//     start of the stroke and after 1,000 points;
//   - the result of the whole monitor with 200 shapes and 20 mosaic strokes, copied;
//   - typing one character into a text box, key to the box repainted, with 200 shapes and
//     20 text boxes on the monitor, and the result of all that, copied;
//   - a shape picked up with no tool chosen and dragged, 500 others drawn: one move to the
//     repainted frame; and the pointer over its handles and body: one move to the cursor set;
//   - that capture pinned and the pin edited: the same drag of the same shape, handed over, and
//     a pen stroke over it, each held to 1.2 times the capture's own in this run.
#include "bench_table.h"

#include "application2.h"
#include "program_application.h"
#include "capture_session.h"
#include "source/control/snapshot_ctrl.h"
#include "source/dialog/snapshot_dlg.h"
#include "source/pin/pin_bars.h"
#include "source/pin/pin_canvas.h"
#include "source/pin/pin_dlg.h"

#include <algorithm>
#include <memory>

#include <souistd.h>

using namespace SOUI;

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Send(HWND hwnd, UINT msg, WPARAM flags, POINT p) { SendMessageW(hwnd, msg, flags, MAKELPARAM(p.x, p.y)); }

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

POINT CentreOf(SWindow* w)
{
    const CRect r = w->GetWindowRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

int main()
{
    ProgramApplication program(true);

    int exitCode = 0;
    PrintBenchHeader();
    // The capture's start before the picture shows (the bars are not built yet), and the bars
    // built from the layout's deferred part once it shows.
    BenchRow start{"capture dialog created and initialised (no paint)", "ms", 25.0, {}};
    BenchRow bars{"tool bars built, after the first paint", "ms", 25.0, {}};
    for (int i = 0; i < 7; ++i) {
        CSnapshotDlg dialog(program.Session());
        start.samples.push_back(TimeMs([&] {
            dialog.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
            SendMessageW(dialog.GetHwnd(), WM_INITDIALOG, (WPARAM)dialog.GetHwnd(), 0);
        }));
        bars.samples.push_back(TimeMs([&] { dialog.EnsureToolbars(); }));
        dialog.DestroyWindow();
        Pump();
    }
    PrintBenchRow(start);
    PrintBenchRow(bars);
    {
        CSnapshotDlg dialog(program.Session());
        dialog.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN);
        HWND hwnd = dialog.GetHwnd();
        SendMessageW(hwnd, WM_INITDIALOG, (WPARAM)hwnd, 0);
        UpdateWindow(hwnd);
        Pump();

        // A region fixed by a drag.
        Send(hwnd, WM_MOUSEMOVE, 0, POINT{500, 300});
        Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, POINT{500, 300});
        Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{900, 500});
        Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{1300, 700});
        Send(hwnd, WM_LBUTTONUP, 0, POINT{1300, 700});
        UpdateWindow(hwnd);
        Pump();

        BenchRow drag{"drag a fixed region, bars following: one move (1920x1080)", "ms", 4.0, {}};
        const POINT grab{900, 500};
        Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, grab);
        for (int i = 1; i <= 80; ++i) {
            const POINT p{grab.x + (i % 40) * 3, grab.y + (i % 40) * 2};
            drag.samples.push_back(TimeMs([&] {
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, p);
                UpdateWindow(hwnd);
            }));
        }
        Send(hwnd, WM_LBUTTONUP, 0, grab);
        UpdateWindow(hwnd);
        Pump();
        PrintBenchRow(drag);
        // Clicks alternate between two tools whose attribute bars differ.
        BenchRow click{"tool button click to the attribute bar painted", "ms", 2.0, {}};
        SWindow* rect = dialog.FindChildByName(L"btn_rect");
        SWindow* mosaic = dialog.FindChildByName(L"btn_mask");
        if (rect && mosaic) {
            for (int i = 0; i < 40; ++i) {
                const POINT p = CentreOf(i % 2 ? mosaic : rect);
                click.samples.push_back(TimeMs([&] {
                    Send(hwnd, WM_MOUSEMOVE, 0, p);
                    Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, p);
                    Send(hwnd, WM_LBUTTONUP, 0, p);
                    UpdateWindow(hwnd);
                }));
            }
        } else {
            exitCode = 1;
        }
        PrintBenchRow(click);

        // Drawing over the whole monitor.
        auto* canvas = dialog.FindChildByName2<SSnapshotCtrl>(L"snapshot");
        if (!canvas) exitCode = 1;
        if (canvas) {
            canvas->ApplyTypedSelection(RECT{0, 0, 1920, 1080});
            dialog.Bars().ChooseTool(35);  // the pen
            UpdateWindow(hwnd);
            Pump();
            // A zigzag of distinct points across the monitor.
            auto pointAt = [](int i) { return POINT{20 + (i * 7) % 1880, 20 + (i / 268) * 40 + (i % 2) * 15}; };
            BenchRow early{"pen stroke: one move + preview, first 50 points", "ms", 4.0, {}};
            BenchRow late{"pen stroke: one move + preview, after 1,000 points", "ms", 8.0, {}};
            Send(hwnd, WM_MOUSEMOVE, 0, pointAt(0));
            Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pointAt(0));
            for (int i = 1; i <= 1050; ++i) {
                const double ms = TimeMs([&] {
                    Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, pointAt(i));
                    UpdateWindow(hwnd);
                });
                if (i <= 50) early.samples.push_back(ms);
                if (i > 1000) late.samples.push_back(ms);
            }
            Send(hwnd, WM_LBUTTONUP, 0, pointAt(1050));
            UpdateWindow(hwnd);
            PrintBenchRow(early);
            PrintBenchRow(late);

            // 200 shapes of the six drawing tools and 20 mosaic strokes, drawn as a person would.
            canvas->RevokeAll();
            GraphicCollection& drawn = canvas->Collection();
            for (int i = 0; i < 400 && (drawn.AnnotationCount() < 200 || drawn.MosaicCount() < 20); ++i) {
                const int tool = drawn.AnnotationCount() < 200 ? 31 + i % 6 : 37;
                if (dialog.Bars().CurrentToolButton() != tool) dialog.Bars().ChooseTool(tool);
                const POINT a{40 + (i * 83) % 1700, 40 + (i * 47) % 900};
                const POINT b{a.x + 60 + i % 90, a.y + 40 + i % 70};
                Send(hwnd, WM_MOUSEMOVE, 0, a);
                Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, a);
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{(a.x + b.x) / 2, a.y + 5});
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, b);
                Send(hwnd, WM_LBUTTONUP, 0, b);
            }
            UpdateWindow(hwnd);
            Pump();
            BenchRow result{"result of 1920x1080 with 200 shapes + 20 mosaics, copied", "ms", 60.0, {}};
            for (int i = 0; i < 10; ++i) result.samples.push_back(TimeMs([&] { canvas->BuildResult(true); }));
            PrintBenchRow(result);
            std::printf("  (%d annotations and %d mosaic strokes drawn)\n", (int)canvas->Collection().AnnotationCount(),
                        (int)canvas->Collection().MosaicCount());

            // 200 shapes again, without mosaics, and 20 text boxes with a line each.
            canvas->RevokeAll();
            for (int i = 0; i < 400 && drawn.AnnotationCount() < 200; ++i) {
                const int tool = 31 + i % 6;
                if (dialog.Bars().CurrentToolButton() != tool) dialog.Bars().ChooseTool(tool);
                const POINT a{40 + (i * 83) % 1700, 40 + (i * 47) % 900};
                const POINT b{a.x + 60 + i % 90, a.y + 40 + i % 70};
                Send(hwnd, WM_MOUSEMOVE, 0, a);
                Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, a);
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{(a.x + b.x) / 2, a.y + 5});
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, b);
                Send(hwnd, WM_LBUTTONUP, 0, b);
            }
            dialog.Bars().ChooseTool(38);  // the text tool
            auto key = [&](wchar_t c) {
                SendMessageW(hwnd, WM_KEYDOWN, 'A', 1);
                SendMessageW(hwnd, WM_CHAR, c, 1);
                SendMessageW(hwnd, WM_KEYUP, 'A', 1);
            };
            const wchar_t* line = L"Text box \x4E2D\x6587 12345";
            for (int i = 0; i < 20; ++i) {
                // Clear of the shapes: a press on one picks it up instead of placing a box.
                POINT at{100 + (i % 4) * 420, 80 + (i / 4) * 190};
                while (drawn.HitTest(at) >= 0 && at.x < 1800) at.x += 7;
                Send(hwnd, WM_MOUSEMOVE, 0, at);
                Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
                Send(hwnd, WM_LBUTTONUP, 0, at);
                for (const wchar_t* c = line; *c; ++c) key(*c);
            }
            UpdateWindow(hwnd);
            Pump();
            BenchRow typing{"typing one character in a text box: key to repainted box", "ms", 8.0, {}};
            for (int i = 0; i < 60; ++i) {
                const wchar_t c = i % 15 == 14 ? L' ' : (wchar_t)(L'a' + i % 26);
                typing.samples.push_back(TimeMs([&] {
                    key(c);
                    UpdateWindow(hwnd);
                }));
            }
            PrintBenchRow(typing);
            BenchRow texts{"result of 1920x1080 with 20 text boxes + 200 shapes, copied", "ms", 80.0, {}};
            for (int i = 0; i < 10; ++i) texts.samples.push_back(TimeMs([&] { canvas->BuildResult(true); }));
            PrintBenchRow(texts);
            std::printf("  (%d annotations and %d text boxes shown)\n", (int)canvas->Collection().AnnotationCount(),
                        canvas->VisibleEditorCount());

            // 500 shapes, then the one to pick up on top of them; no tool chosen.
            canvas->RevokeAll();
            for (int i = 0; i < 1000 && drawn.AnnotationCount() < 500; ++i) {
                const int tool = 31 + i % 6;
                if (dialog.Bars().CurrentToolButton() != tool) dialog.Bars().ChooseTool(tool);
                const POINT a{40 + (i * 83) % 1700, 40 + (i * 47) % 900};
                const POINT b{a.x + 60 + i % 90, a.y + 40 + i % 70};
                Send(hwnd, WM_MOUSEMOVE, 0, a);
                Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, a);
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{(a.x + b.x) / 2, a.y + 5});
                Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, b);
                Send(hwnd, WM_LBUTTONUP, 0, b);
            }
            if (dialog.Bars().CurrentToolButton() != 31) dialog.Bars().ChooseTool(31);
            const RECT shape{800, 450, 1000, 600};
            Send(hwnd, WM_MOUSEMOVE, 0, POINT{shape.left, shape.top});
            Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, POINT{shape.left, shape.top});
            Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{shape.right, shape.bottom});
            Send(hwnd, WM_LBUTTONUP, 0, POINT{shape.right, shape.bottom});
            dialog.Bars().ChooseTool(31);  // chosen again: no tool
            UpdateWindow(hwnd);
            Pump();
            const int others = (int)drawn.AnnotationCount() - 1;
            BenchRow moveShape{"drag a picked-up shape, 500 others: one move to repaint", "ms", 4.0, {}};
            const POINT grab{shape.left, (shape.top + shape.bottom) / 2};
            Send(hwnd, WM_MOUSEMOVE, 0, grab);
            Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, grab);
            UpdateWindow(hwnd);
            for (int i = 1; i <= 80; ++i) {
                const POINT p{grab.x + (i % 40) * 3, grab.y + (i % 40) * 2};
                moveShape.samples.push_back(TimeMs([&] {
                    Send(hwnd, WM_MOUSEMOVE, MK_LBUTTON, p);
                    UpdateWindow(hwnd);
                }));
            }
            Send(hwnd, WM_LBUTTONUP, 0, grab);
            UpdateWindow(hwnd);
            Pump();
            PrintBenchRow(moveShape);
            // The pointer over the picked-up rectangle's corner, right edge and top side in turn
            // (a pen size, 1, outside the rectangle lies its frame): each move changes the cursor.
            struct Spot {
                POINT p;
                const wchar_t* cursor;
            };
            const Spot spots[] = {{{shape.left - 1, shape.top - 1}, L"sizenwse"},
                                  {{shape.right + 1, (shape.top + shape.bottom) / 2}, L"sizewe"},
                                  {{shape.left + 50, shape.top}, L"sizeall"}};
            BenchRow hover{"pointer over a picked-up shape's handles: move to cursor", "ms", 1.0, {}};
            int wrong = 0;
            for (int i = 0; i < 90; ++i) {
                const Spot& s = spots[i % 3];
                hover.samples.push_back(TimeMs([&] { Send(hwnd, WM_MOUSEMOVE, 0, s.p); }));
                if (GetCursor() != program.App().LoadCursor(s.cursor)) ++wrong;
            }
            PrintBenchRow(hover);
            std::printf("  (%d other annotations; %d of 90 cursors wrong)\n", others, wrong);
            if (wrong) exitCode = 1;

            // Pinned (the region is the whole monitor: picture pixels are the monitor's, a
            // client point of the pin 9 pixels further) and edited: each move ends when the
            // pin's picture has been handed to the screen.
            SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
            std::unique_ptr<CPinDlg> pin = ShowPin(dialog.TakePinRequest());
            HWND pinHwnd = pin ? pin->GetHwnd() : nullptr;
            if (pinHwnd) {
                Pump();
                SendMessageW(pinHwnd, WM_KEYDOWN, VK_SPACE, 1);
                Pump();
                const auto onPin = [](POINT p) { return POINT{p.x + 9, p.y + 9}; };
                BenchRow pinShape{"on an edited pin: the same drag, one move to repaint", "ms",
                                  1.2 * Median(moveShape.samples), {}};
                Send(pinHwnd, WM_MOUSEMOVE, 0, onPin(grab));
                Send(pinHwnd, WM_LBUTTONDOWN, MK_LBUTTON, onPin(grab));
                Pump();
                for (int i = 1; i <= 80; ++i) {
                    const POINT p{grab.x + (i % 40) * 3, grab.y + (i % 40) * 2};
                    pinShape.samples.push_back(TimeMs([&] {
                        Send(pinHwnd, WM_MOUSEMOVE, MK_LBUTTON, onPin(p));
                        Pump();
                    }));
                }
                Send(pinHwnd, WM_LBUTTONUP, 0, onPin(grab));
                Pump();
                PrintBenchRow(pinShape);
                if (!pin->Editing()) exitCode = 1;

                BenchRow pinPen{"on an edited pin: pen stroke, one move + preview", "ms", 1.2 * Median(early.samples),
                                {}};
                pin->Bars()->Bars().ChooseTool(35);
                Send(pinHwnd, WM_MOUSEMOVE, 0, onPin(pointAt(0)));
                Send(pinHwnd, WM_LBUTTONDOWN, MK_LBUTTON, onPin(pointAt(0)));
                for (int i = 1; i <= 50; ++i)
                    pinPen.samples.push_back(TimeMs([&] {
                        Send(pinHwnd, WM_MOUSEMOVE, MK_LBUTTON, onPin(pointAt(i)));
                        Pump();
                    }));
                Send(pinHwnd, WM_LBUTTONUP, 0, onPin(pointAt(50)));
                Pump();
                PrintBenchRow(pinPen);
                std::printf("  (targets: 1.2 x the capture's rows above, this run; %d drawings on the pin)\n",
                            (int)pin->Canvas()->Surface().Collection().AnnotationCount());
                pin->DestroyWindow();
            } else {
                exitCode = 1;
            }
        }
        dialog.DestroyWindow();
    }

    return exitCode;
}
