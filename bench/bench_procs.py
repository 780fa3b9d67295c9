"""What the bench scripts share: xdotool, the processes of this bench's X server, and the
size of its first monitor."""
import os
import re
import subprocess


def wine64(*args):
    """The command that starts a 64-bit Windows program: Wine's 64-bit loader, behind the
    setarch words scripts/wine.sh chose (the bench's env file names both)."""
    return [*os.environ.get("WINE64_SETARCH", "").split(), os.environ["WINE64_LOADER"], *map(str, args)]


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True).stdout


def on_this_display(pid):
    """Whether the process runs on this bench's X server: other work trees' benches run the
    same programs on the same machine at the same time."""
    try:
        env = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
    except OSError:
        return False
    return f"DISPLAY={os.environ.get('DISPLAY', '')}".encode() in env


def pids_matching(pattern, anywhere=False):
    """The processes of this bench's display (of any, with anywhere) whose command line
    matches pattern."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmd = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if re.search(pattern, cmd) and (anywhere or on_this_display(pid)):
            found.append(int(pid))
    return found


def first_monitor():
    """The size of the monitor at the origin of the screen, from xrandr."""
    out = subprocess.run(["xrandr", "--current"], capture_output=True, text=True).stdout
    found = re.search(r" connected (?:primary )?(\d+)x(\d+)\+0\+0", out)
    return (int(found.group(1)), int(found.group(2))) if found else (1920, 1080)
