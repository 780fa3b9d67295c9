#!/usr/bin/env python3
"""Saved PNG size and time for three kinds of capture at 1920x1080 (a text page, a window, a
photo), the program's encoder beside libpng at level 9 and beside stb_image_write alone, in
the same run; then the program's encoder at each zlib level.

    png_bench.py --encoders png_encoders.exe [--runs N]

Runs on a test bench (its env in the environment, as scripts/benchmark.sh sets it). The Windows
half, png_encoders.exe, draws the pictures and times the program's encoder and stb alone (its
own deflate, RGBA) from the pixels in memory to the file written. This
script hands the same pixels to ImageMagick's convert, whose PNG is libpng's at level 9 with
adaptive filters (-quality 95), written as RGB (-alpha off: the pixels are opaque, and told of
an alpha channel libpng writes it) without ImageMagick's own chunks (-strip); its time is
convert's whole run, start and reading the raw pixels included. libpng also decodes the
program's files: the pixels must come back as they were.

Targets: size <= libpng's, time <= stb alone's.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_procs import wine64  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
KINDS = {"text_page": "text page", "ui_window": "UI window", "photo": "photo"}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def libpng(raw, out, runs):
    """Median ms of convert's runs writing raw RGBA pixels as out."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "-depth", "8", f"rgba:{raw}", "-alpha", "off",
                        "-quality", "95", "-strip", out], check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def reads_back(png, raw):
    """Whether libpng decodes png to the raw pixels (their colour; alpha is all 255)."""
    decoded = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    with open(raw, "rb") as f:
        rgba = f.read()
    return decoded == b"".join(rgba[i:i + 3] for i in range(0, len(rgba), 4))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--encoders", required=True, help="png_encoders.exe")
    p.add_argument("--runs", type=int, default=5, help="convert's runs a picture")
    args = p.parse_args()
    folder = tempfile.mkdtemp(prefix="png_bench_")
    try:
        out = subprocess.run(wine64(args.encoders, windows_path(folder)), capture_output=True, text=True, check=True)
        encoders, levels = {}, {}
        for line in out.stdout.splitlines():
            words = line.split()
            if words[0] == "encoder":
                encoders[(words[1], words[2])] = (int(words[3]), float(words[4]), words[5])
            elif words[0] == "level":
                levels[(words[1], int(words[2]))] = (int(words[3]), float(words[4]))

        print(f"saved PNG of {WIDTH}x{HEIGHT}: size in KB (1000 bytes) and median time in ms; libpng's time is "
              f"convert's whole run")
        print(f"{'picture':28s} {'ours':>15s} {'libpng 9':>15s} {'stb alone':>15s} {'/libpng':>8s} {'/stb':>6s}"
              f" {'target':>12s}  {'libpng reads ours':17s}")
        for kind, name in KINDS.items():
            raw = os.path.join(folder, kind + ".rgba")
            peer = os.path.join(folder, kind + ".libpng.png")
            peer_ms = libpng(raw, peer, args.runs)
            peer_bytes = os.path.getsize(peer)
            ours_bytes, ours_ms, form = encoders[(kind, "ours")]
            stb_bytes, stb_ms, _ = encoders[(kind, "stb")]
            size_ratio, time_ratio = ours_bytes / peer_bytes, ours_ms / stb_ms
            same = reads_back(os.path.join(folder, kind + ".ours.png"), raw)
            verdict = "ok" if size_ratio <= 1 and time_ratio <= 1 and same else "OVER"
            label = f"{name} ({'palette' if form == 'palette' else 'true colour'})"
            print(f"{label:28s} {ours_bytes / 1000:7.1f} ({ours_ms:5.0f}) {peer_bytes / 1000:7.1f} ({peer_ms:5.0f})"
                  f" {stb_bytes / 1000:7.1f} ({stb_ms:5.0f}) {size_ratio:8.3f} {time_ratio:6.2f} {'<=1 / <=1':>12s}"
                  f"  {'same pixels' if same else 'DIFFERENT'}  {verdict}")

        print()
        print("the program's encoder at each zlib level (palettes use 9, true colour 6): KB (ms)")
        print(f"{'picture':28s}" + "".join(f" {f'level {n}':>15s}" for n in range(1, 10)))
        for kind, name in KINDS.items():
            print(f"{name:28s}" + "".join(f" {levels[(kind, n)][0] / 1000:7.1f} ({levels[(kind, n)][1]:5.0f})"
                                         for n in range(1, 10)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
