"""Pieces the installer tests are made of: the Wine bench, silent test installers that call
Velloc and write $R0 to a file, a recording HTTP server on 127.0.0.1 (also over TLS, with a
certificate of its own), a TLS handshake listener, and a reader for the property store block
of a shortcut file."""

import os
import re
import socket
import ssl
import struct
import subprocess
import threading
import time

LOOPBACK = "127.0.0.1"  # every server of these tests listens here and nowhere else


# --------------------------------------------------------------------------- the bench

class Bench:
    """Runs Windows programs on the test bench through the wine-run wrapper."""

    def __init__(self, wine_run, probe, bench_env=None):
        self.wine_run = wine_run
        self.probe = probe
        self._folders = None
        self.wineserver_log = None
        if bench_env:
            with open(bench_env) as f:
                for line in f:
                    if line.startswith("export SCREENSHOT_WINESERVER_LOG="):
                        self.wineserver_log = line.split("=", 1)[1].strip().strip("'\"")

    def run(self, argv, timeout=120, cwd=None, env=None):
        environment = dict(os.environ, **(env or {}))
        return subprocess.run([self.wine_run] + list(argv), cwd=cwd, capture_output=True,
                              timeout=timeout, env=environment)

    def tool(self, name, argv, **kwargs):
        """Runs one of Wine's own tools (reg, cmd) by its full path: a bare name goes through
        start.exe and the shell's lookup, one more process and a step that has failed under
        load ("ShellExecuteEx failed: Internal error")."""
        return self.run(["C:\\windows\\system32\\%s.exe" % name] + list(argv), **kwargs)

    def set_windows_version(self, exe_name, version):
        """Wine's per-program version: what the program's version queries report."""
        key = "HKCU\\Software\\Wine\\AppDefaults\\" + exe_name
        r = self.tool("reg", ["add", key, "/v", "Version", "/d", version, "/f"])
        if r.returncode != 0:
            raise RuntimeError("reg add %s %s" % (key, self.why_failed(r)))

    def why_failed(self, r):
        """What a Wine program that failed said, and the wineservers running now: a program
        whose wineserver went (or ended it) exits with 1 and says nothing."""
        said = ""
        if self.wineserver_log:
            try:
                with open(self.wineserver_log, "rb") as f:
                    said = f.read().decode("utf-8", "replace")[-500:]
            except OSError:
                pass
        return "exited with %d: %r %r; wineservers now: %s; the bench's wineserver said: %r" % (
            r.returncode, r.stdout.decode("utf-8", "replace")[-500:],
            r.stderr.decode("utf-8", "replace")[-500:], wineservers(), said)

    def probe_lines(self, *args, exe=None):
        r = self.run([exe or self.probe] + list(args))
        out = r.stdout.decode("utf-8", "replace")
        values = {}
        for line in out.splitlines():
            if "=" in line:
                k, v = line.split("=", 1)
                values[k] = v.rstrip("\r")
        return r.returncode, values

    def folders(self):
        """{name: (windows path, unix path)} of appdata, localappdata and programs."""
        if self._folders is None:
            rc, values = self.probe_lines("folders")
            if rc != 0:
                raise RuntimeError("probe folders failed")
            self._folders = {k: tuple(v.split("\t", 1)) for k, v in values.items()}
        return self._folders

    def quick_launch(self):
        win, unix = self.folders()["appdata"]
        sub = ["Microsoft", "Internet Explorer", "Quick Launch"]
        return win + "\\" + "\\".join(sub), os.path.join(unix, *sub)

    def read_link(self, windows_path):
        """The shortcut's values, or None; why it failed is kept in last_link_failure."""
        r = self.run([self.probe, "lnk", windows_path])
        out = r.stdout.decode("utf-8", "replace")
        if r.returncode != 0:
            self.last_link_failure = "probe lnk " + self.why_failed(r)
            return None
        return dict(line.rstrip("\r").split("=", 1) for line in out.splitlines() if "=" in line)


def wineservers():
    """The wineserver processes of this machine: pid, age in seconds and command line."""
    found = []
    with open("/proc/uptime") as f:
        uptime = float(f.read().split()[0])
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                argv = f.read().split(b"\0")
            with open("/proc/%s/stat" % pid) as f:
                started = int(f.read().rsplit(")", 1)[1].split()[19])
        except OSError:
            continue
        if os.path.basename(argv[0]).startswith(b"wineserver"):
            age = uptime - started / os.sysconf("SC_CLK_TCK")
            found.append("%s (%.1f s, %s)" % (pid, age, b" ".join(argv).decode(errors="replace").strip()))
    return ", ".join(found) or "none"


def windows_path(unix_path):
    """The path of a Unix file as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def wait_for(condition, timeout, step=0.05):
    """Waits until condition() is true (or timeout seconds passed); returns its last value."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


# --------------------------------------------------------------------------- test installers

def nsis_string(text):
    """A double-quoted NSIS string holding text exactly."""
    return '"' + text.replace("$", "$$").replace('"', '$\\"').replace("\r", "$\\r") \
        .replace("\n", "$\\n").replace("\t", "$\\t") + '"'


class Call:
    """One plug-in call: the strings pushed (in push order: the last one is popped first).
    With sentinel, a marker lies below them and must be on top afterwards (the export took
    exactly its arguments and pushed nothing); without, the stack must be empty afterwards."""

    def __init__(self, label, function, pushes, sentinel=True):
        self.label, self.function, self.pushes, self.sentinel = label, function, pushes, sentinel


class Raw:
    """Script lines run between calls."""

    def __init__(self, *lines):
        self.lines = lines


SENTINEL = "velloc-sentinel"
EMPTY = "<empty>"


class Outcome:
    def __init__(self, r0, ms, after):
        self.r0, self.ms, self.after = r0, ms, after

    def __repr__(self):
        return "Outcome(r0=%r, ms=%d, after=%r)" % (self.r0, self.ms, self.after)


class TestInstaller:
    """A silent installer made by makensis that runs calls and writes, per call, $R0, the
    call's duration and what the stack holds afterwards into <name>.results beside it."""

    def __init__(self, makensis, plugins, work, name, steps, target="x86-unicode"):
        self.name = name
        self.exe = os.path.join(work, name + ".exe")
        self.results = os.path.join(work, name + ".results")
        script = os.path.join(work, name + ".nsi")
        lines = [
            "Unicode true",
            "Target " + target,
            "!addplugindir /%s %s" % (target, nsis_string(os.path.join(plugins, target))),
            "OutFile " + nsis_string(self.exe),
            "SilentInstall silent",
            "RequestExecutionLevel user",
            "Section",
            'FileOpen $9 "$EXEDIR\\%s.results" w' % name,
        ]
        for step in steps:
            if isinstance(step, Raw):
                lines.extend(step.lines)
                continue
            if step.sentinel:
                lines.append("Push " + nsis_string(SENTINEL))
            lines.extend("Push " + nsis_string(text) for text in step.pushes)
            lines += [
                'StrCpy $R0 "unset"',
                "System::Call 'kernel32::GetTickCount()i .r5'",
                "Velloc::" + step.function,
                "System::Call 'kernel32::GetTickCount()i .r6'",
                "IntOp $7 $6 - $5",
                "StrCpy $8 $R0",
                "ClearErrors",
                "Pop $1",
                "IfErrors 0 +2",
                'StrCpy $1 "%s"' % EMPTY,
                'FileWrite $9 "%s|$8|$7|$1$\\r$\\n"' % step.label,
            ]
        lines += ["FileClose $9", "SectionEnd", ""]
        with open(script, "w", encoding="utf-8-sig") as f:
            f.write("\n".join(lines))
        r = subprocess.run([makensis, "-V2", "-INPUTCHARSET", "UTF8", script],
                           capture_output=True, timeout=120)
        if r.returncode != 0:
            raise RuntimeError("makensis %s failed:\n%s%s" % (
                script, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")))

    def run(self, bench, timeout=120, env=None):
        """Runs the installer; returns {label: Outcome} and the seconds it took."""
        if os.path.exists(self.results):
            os.remove(self.results)
        started = time.monotonic()
        r = bench.run([self.exe], timeout=timeout, cwd=os.path.dirname(self.exe), env=env)
        took = time.monotonic() - started
        if r.returncode != 0:
            raise RuntimeError("%s %s" % (self.name, bench.why_failed(r)))
        outcomes = {}
        with open(self.results, encoding="latin-1") as f:
            for line in f.read().splitlines():
                label, r0, ms, after = line.split("|", 3)
                outcomes[label] = Outcome(r0, int(ms), after)
        return outcomes, took


# --------------------------------------------------------------------------- HTTP server

class Exchange:
    """One request as it arrived, byte for byte."""

    def __init__(self, raw, received_at):
        self.raw = raw
        self.received_at = received_at
        self.closed_at = None
        head, _, self.body = raw.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        self.request_line = lines[0]
        self.header_lines = lines[1:]
        parts = self.request_line.split(" ")
        self.method = parts[0]
        self.path = parts[1] if len(parts) > 1 else ""

    def header(self, name):
        values = [l.split(":", 1)[1].strip() for l in self.header_lines
                  if l.split(":", 1)[0].strip().lower() == name.lower()]
        return values


def response(status, body=b"", reason=None, content_length=None):
    reasons = {200: "OK", 201: "Created", 404: "Not Found"}
    length = len(body) if content_length is None else content_length
    return ("HTTP/1.1 %d %s\r\nContent-Type: text/plain; charset=UTF-8\r\n"
            "Content-Length: %d\r\nConnection: close\r\n\r\n"
            % (status, reason or reasons.get(status, "Status"), length)).encode() + body


SILENT = object()  # a route that never answers


def listen_on_loopback(port, backlog):
    """A listening socket on 127.0.0.1 (port 0: any free one) whose accept gives up every
    0.2 s, so that a serving thread can notice it is asked to stop."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((LOOPBACK, port))
    sock.listen(backlog)
    sock.settimeout(0.2)
    return sock


class RecordingHttpServer:
    """An HTTP/1.1 server on 127.0.0.1 that records every request and answers by the first
    route whose prefix the path starts with: bytes to send (then close), or SILENT. It counts
    the connections it accepted, requests made on them or not."""

    scheme = "http"

    def __init__(self, routes, port=0):
        self.routes = routes
        self.exchanges = []
        self.connections = 0
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._sock = listen_on_loopback(port, 16)
        self.port = self._sock.getsockname()[1]
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def url(self, path):
        return "%s://%s:%d%s" % (self.scheme, LOOPBACK, self.port, path)

    def close(self):
        self._stop.set()
        self._thread.join(5)
        self._sock.close()

    def requests(self, path=None):
        with self._lock:
            return [e for e in self.exchanges if path is None or e.path == path]

    def _serve(self):
        while not self._stop.is_set():
            try:
                conn, _ = self._sock.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            with self._lock:
                self.connections += 1
            threading.Thread(target=self._handle, args=(conn,), daemon=True).start()

    def _secure(self, conn):
        """The connection as requests are read from it (over TLS: after the handshake), or
        None when it cannot be."""
        return conn

    def _handle(self, conn):
        conn = self._secure(conn)
        if conn is None:
            return
        conn.settimeout(0.2)
        data = b""
        deadline = time.monotonic() + 30
        try:
            while b"\r\n\r\n" not in data:
                if self._stop.is_set() or time.monotonic() > deadline:
                    return
                try:
                    chunk = conn.recv(65536)
                except socket.timeout:
                    continue
                if not chunk:
                    return
                data += chunk
            head = data.split(b"\r\n\r\n", 1)[0]
            m = re.search(rb"\r\ncontent-length:\s*(\d+)", head, re.I)
            need = len(head) + 4 + (int(m.group(1)) if m else 0)
            while len(data) < need and time.monotonic() < deadline:
                try:
                    chunk = conn.recv(65536)
                except socket.timeout:
                    continue
                if not chunk:
                    break
                data += chunk
            exchange = Exchange(data, time.monotonic())
            with self._lock:
                self.exchanges.append(exchange)
            answer = next((a for prefix, a in self.routes if exchange.path.startswith(prefix)),
                          response(200, b"ok"))
            if answer is SILENT:
                # Hold the connection open, unanswered, until the client gives up.
                while not self._stop.is_set():
                    try:
                        if not conn.recv(65536):
                            break
                    except socket.timeout:
                        continue
                    except OSError:
                        break
            else:
                conn.sendall(answer)
                try:
                    conn.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
                # Let the client read everything before the socket goes.
                end = time.monotonic() + 5
                while time.monotonic() < end and not self._stop.is_set():
                    try:
                        if not conn.recv(65536):
                            break
                    except socket.timeout:
                        continue
                    except OSError:
                        break
            exchange.closed_at = time.monotonic()
        finally:
            conn.close()


class TlsHttpServer(RecordingHttpServer):
    """The recording server over TLS with the certificate and key of certificate (a
    TestCertificate)."""

    scheme = "https"

    def __init__(self, routes, certificate, port=0):
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(certificate.pem, certificate.key)
        super().__init__(routes, port)

    def _secure(self, conn):
        conn.settimeout(10)
        try:
            return self._context.wrap_socket(conn, server_side=True)
        except (ssl.SSLError, OSError):
            conn.close()
            return None


class TestCertificate:
    """A self-signed certificate for 127.0.0.1 (PEM, DER and its key in folder/name.*), made
    by openssl once and kept. The address is named twice: Wine's check of the server's name
    compares it with the DNS names alone, Windows with the IP address."""

    def __init__(self, folder, name):
        self.pem = os.path.join(folder, name + ".pem")
        self.key = os.path.join(folder, name + ".key")
        self.der = os.path.join(folder, name + ".der")
        if all(os.path.exists(p) for p in (self.pem, self.key, self.der)):
            return
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650",
                        "-keyout", self.key, "-out", self.pem, "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1",
                        "-addext", "basicConstraints=critical,CA:TRUE"],
                       check=True, capture_output=True, timeout=60)
        subprocess.run(["openssl", "x509", "-in", self.pem, "-outform", "der", "-out", self.der],
                       check=True, capture_output=True, timeout=60)


def redirect(location):
    return ("HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
            % location).encode()


class HandshakeListener:
    """Accepts connections on 127.0.0.1:port and keeps the first bytes each client sends."""

    def __init__(self, port=0):
        self.first_bytes = []
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._sock = listen_on_loopback(port, 8)
        self.port = self._sock.getsockname()[1]
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def seen(self):
        with self._lock:
            return list(self.first_bytes)

    def close(self):
        self._stop.set()
        self._thread.join(5)
        self._sock.close()

    def _serve(self):
        while not self._stop.is_set():
            try:
                conn, _ = self._sock.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            conn.settimeout(10)
            try:
                data = conn.recv(16)
            except OSError:
                data = b""
            finally:
                conn.close()
            with self._lock:
                self.first_bytes.append(data)


def closed_port():
    """A loopback port with nothing listening on it."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((LOOPBACK, 0))
    port = s.getsockname()[1]
    s.close()
    return port


# --------------------------------------------------------------------------- shortcut files

APP_USER_MODEL_FMTID = bytes.fromhex("55284c9f799f394ba8d0e1d42de1d5f3")
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def link_app_user_model_id(data):
    """System.AppUserModel.ID from a .lnk file's PropertyStoreDataBlock, read by the file
    format alone; None when the file holds none. Raises ValueError on a malformed file."""
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C \
            or data[4:20] != LINK_CLSID:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x2:
        at += struct.unpack_from("<I", data, at)[0]
    width = 2 if flags & 0x80 else 1
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
        if flags & bit:
            at += 2 + struct.unpack_from("<H", data, at)[0] * width
    found = None
    while True:
        size = struct.unpack_from("<I", data, at)[0]
        if size < 4:
            if at + 4 != len(data):
                raise ValueError("data after the terminal block")
            return found
        if at + size > len(data):
            raise ValueError("extra data block past the end")
        if struct.unpack_from("<I", data, at + 4)[0] == 0xA0000009:
            s = at + 8
            while True:
                storage_size = struct.unpack_from("<I", data, s)[0]
                if storage_size == 0:
                    break
                if data[s + 4:s + 8] != b"1SPS":
                    raise ValueError("bad storage version")
                if data[s + 8:s + 24] == APP_USER_MODEL_FMTID:
                    v = s + 24
                    while True:
                        value_size = struct.unpack_from("<I", data, v)[0]
                        if value_size == 0:
                            break
                        pid, reserved, vt = struct.unpack_from("<IBH", data, v + 4)
                        if pid == 5 and vt == 0x1F:
                            chars = struct.unpack_from("<I", data, v + 13)[0]
                            text = data[v + 17:v + 17 + 2 * chars].decode("utf-16-le")
                            if not text.endswith("\0"):
                                raise ValueError("string not terminated")
                            found = text[:-1]
                        v += value_size
                    if v + 4 != s + storage_size:
                        raise ValueError("storage size does not match its values")
                s += storage_size
            if s + 4 != at + size:
                raise ValueError("property store size does not match its storages")
        at += size
