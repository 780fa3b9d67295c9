#!/usr/bin/env python3
"""Velloc.dll inside real NSIS installers under Wine, and the program's own installer.

    velloc_installer_test.py GROUP --target T --makensis M --wine-run W --plugins DIR
                             --probe EXE --program-path EXE --nsi screenshot.nsi --work DIR

GROUP: stack, http, shortcut or product. Each group builds its silent test installers with
makensis, runs them on the bench (SCREENSHOT_BENCH) and checks what they wrote ($R0 per
call) and what arrived at the test servers on 127.0.0.1 or in the Quick Launch folder.

TARGET: x86-unicode (32-bit installers and plug-in, the product installer as shipped) or
amd64-unicode (the same installers built as 64-bit programs with the 64-bit plug-in). An
x86-unicode run on a bench that cannot start 32-bit programs exits with SKIPPED (77) and says
why.
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velloc_harness import (EMPTY, SENTINEL, SILENT, Bench, Call, HandshakeListener,  # noqa: E402
                            LOOPBACK, Raw, RecordingHttpServer, TestCertificate, TestInstaller,
                            TlsHttpServer, closed_port, link_app_user_model_id, redirect,
                            response, wait_for, windows_path)

ARGS = None
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

WININET_UA = ("Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/86.0.4240.198 Safari/537.36")
WINHTTP_UA = ("Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/86.0.4240.200 Safari/537.36")
JSON_BODY = '{"name":"\u622a\u56fe","note":"\u00fc\u00df \u2713"}'


def bench():
    return Bench(ARGS.wine_run, ARGS.probe, ARGS.bench_env)


def work_dir():
    os.makedirs(ARGS.work, exist_ok=True)
    return ARGS.work


def make_installer(name, steps, target=None):
    return TestInstaller(ARGS.makensis, ARGS.plugins, work_dir(), name, steps,
                         target or ARGS.target)


def padded_url(base, length):
    """base followed by letters up to length characters."""
    assert len(base) < length
    return base + "".join(chr(ord("a") + i % 26) for i in range(length - len(base)))


# --------------------------------------------------------------------------- stack

class StackEdges(unittest.TestCase):
    """What the exports take from the installer's stack when it holds too little."""

    @classmethod
    def setUpClass(cls):
        cls.bench = bench()
        installer = make_installer("velloc_stack", [
            Call("create_two", "CreateTaskbarShortcut",
                 ["Velloc Stack Two", "C:\\velloc\\two.exe"], sentinel=False),
            Call("create_none", "CreateTaskbarShortcut", [], sentinel=False),
            Call("remove_none", "RemoveTaskbarShortcut", [], sentinel=False),
            Call("get_none", "SendGetHttp", [], sentinel=False),
            Call("post_none", "SendPostHttp", [], sentinel=False),
        ])
        cls.results, _ = installer.run(cls.bench)

    def test_too_few_strings_are_popped_and_nothing_is_done(self):
        r = self.results["create_two"]
        self.assertEqual(r.r0, "0")
        self.assertEqual(r.after, EMPTY)  # both strings gone
        _, unix = self.bench.quick_launch()
        self.assertFalse(os.path.exists(os.path.join(unix, "Velloc Stack Two.lnk")))
        self.assertFalse(os.path.exists(os.path.join(unix, "C:\\velloc\\two.exe.lnk")))

    def test_an_empty_stack_gives_zero_everywhere(self):
        for label in ("create_none", "remove_none", "get_none", "post_none"):
            with self.subTest(label):
                self.assertEqual(self.results[label].r0, "0")
                self.assertEqual(self.results[label].after, EMPTY)


# --------------------------------------------------------------------------- HTTP

class HttpRequests(unittest.TestCase):
    """GET and both POST forms against a recording server, from a Windows 10 and a Windows 7
    installer (Wine's per-program version)."""

    TIMEOUT_MS = 5000

    @classmethod
    def setUpClass(cls):
        cls.bench = bench()
        cls.server = RecordingHttpServer([
            ("/status/200", response(200, "bien reçu".encode())),
            ("/status/201", response(201, b"created")),
            ("/status/404", response(404, b"not found here")),
            ("/short", response(200, b"x" * 90, content_length=100)),
            ("/silent", SILENT),
        ])
        # Over TLS on a port other than 443, with a certificate the bench's user trusts; a
        # second server's certificate is trusted by no one.
        certificate = TestCertificate(work_dir(), "velloc_tls")
        r = cls.bench.run([ARGS.probe, "trust", windows_path(certificate.der)])
        if r.returncode != 0:
            raise RuntimeError("probe trust " + cls.bench.why_failed(r))
        try:
            cls.tls_server = TlsHttpServer([], certificate, port=8443)
        except OSError:  # 8443 taken: any port but 443 shows the same rule
            cls.tls_server = TlsHttpServer([], certificate)
        for v in ("win10", "win7"):
            cls.tls_server.routes += [
                ("/to-plain/" + v, redirect(cls.server.url("/after-tls/" + v))),
                ("/to-tls/" + v, redirect(cls.tls_server.url("/landed/" + v))),
            ]
        cls.untrusted = TlsHttpServer([], TestCertificate(work_dir(), "velloc_untrusted"))
        cls.closed = closed_port()
        try:
            cls.tls = HandshakeListener(443)
        except OSError:
            cls.tls = None
        cls.outcomes = {}
        cls.runs = {}
        for version in ("win10", "win7"):
            cls.bench.set_windows_version("velloc_%s_http.exe" % version, version)
            cls.bench.set_windows_version("velloc_%s_tls.exe" % version, version)
        for version in ("win10", "win7"):
            steps = cls.steps(version)
            installer = make_installer("velloc_%s_http" % version, steps)
            cls.outcomes[version], cls.runs[version] = installer.run(cls.bench, timeout=120)
        # One TLS call per installer, so that each handshake belongs to one call.
        cls.handshakes = {}
        if cls.tls is not None:
            for version, function, pushes in (
                    ("win10", "SendGetHttp", ["http://%s:443/tls-get" % LOOPBACK]),
                    ("win10", "SendPostHttp", ["{}", "http://%s:443/tls-post" % LOOPBACK]),
                    ("win7", "SendPostHttp", ["{}", "http://%s:443/tls-post" % LOOPBACK])):
                label = "%s_%s" % (version, function)
                before = len(cls.tls.seen())
                installer = make_installer("velloc_%s_tls" % version,
                                           [Call(label, function, pushes)])
                results, _ = installer.run(cls.bench)
                cls.outcomes[version][label] = results[label]
                cls.handshakes[label] = cls.tls.seen()[before:]

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.tls_server.close()
        cls.untrusted.close()
        if cls.tls is not None:
            cls.tls.close()

    @classmethod
    def steps(cls, v):
        s, tls, untrusted = cls.server, cls.tls_server, cls.untrusted
        p = "/%s" % v
        return [
            Call("get", "SendGetHttp", [s.url(p + "/get")]),
            Call("get_404", "SendGetHttp", [s.url("/status/404" + p + "/get")]),
            Call("get_49", "SendGetHttp", [padded_url(s.url(p + "/g49/"), 49)]),
            Call("get_cut", "SendGetHttp", [padded_url(s.url(p + "/gcut/"), 70)]),
            Call("get_closed", "SendGetHttp", ["http://%s:%d/closed" % (LOOPBACK, cls.closed)]),
            Call("get_empty", "SendGetHttp", [""]),
            Call("get_junk", "SendGetHttp", ["\u622a\u56fe://\u00fc\u00fc"]),
            Call("get_nonascii", "SendGetHttp", [s.url(p + "/\u00fc\u622a")]),
            Call("get_tls", "SendGetHttp", [tls.url(p + "/tls-get")]),
            Call("get_tls_to_plain", "SendGetHttp", [tls.url("/to-plain" + p)]),
            Call("get_tls_to_tls", "SendGetHttp", [tls.url("/to-tls" + p)]),
            Call("get_untrusted", "SendGetHttp", [untrusted.url(p + "/get")]),
            Call("post_200", "SendPostHttp", [JSON_BODY, s.url("/status/200" + p)]),
            Call("post_201", "SendPostHttp", ["{}", s.url("/status/201" + p)]),
            Call("post_404", "SendPostHttp", ["{}", s.url("/status/404" + p)]),
            Call("post_short", "SendPostHttp", ["{}", s.url("/short" + p)]),
            Call("post_long_body", "SendPostHttp", ["\u00e9" * 300, s.url(p + "/long-body")]),
            Call("post_long_url", "SendPostHttp", ["{}", padded_url(s.url(p + "/pcut/"), 300)]),
            Call("post_tls", "SendPostHttp", [JSON_BODY, tls.url(p + "/tls-post")]),
            Call("post_untrusted", "SendPostHttp", ["{}", untrusted.url(p + "/post")]),
            Call("post_closed", "SendPostHttp", ["{}", "http://%s:%d/" % (LOOPBACK, cls.closed)]),
            Call("post_empty_url", "SendPostHttp", ["{}", ""]),
            Call("post_silent", "SendPostHttp", ["{}", s.url("/silent" + p)]),
        ] + ([
            # GET is WinINet on every version: once is enough.
            Call("get_silent", "SendGetHttp", [s.url("/silent" + p + "/get")]),
        ] if v == "win10" else []) + [
            # Last: only the URL on the stack, so the body pop fails.
            Call("post_no_body", "SendPostHttp", [s.url(p + "/no-body")], sentinel=False),
        ]

    def one(self, path):
        requests = self.server.requests(path)
        self.assertEqual(len(requests), 1, "requests for %s: %r" % (path, requests))
        return requests[0]

    @staticmethod
    def wire_headers(method, version, length=0):
        """The header lines as Wine's stacks put our header block on the wire. They add it
        with "replace" semantics, so the repeated Accept-Language arrives once, with the later
        value; WinINet also orders the lines its own way. The block itself is checked line for
        line by velloc_unit_tests."""
        ua = WININET_UA if method == "GET" or version == "win10" else WINHTTP_UA
        ours = ["Host: 127.0.0.1", "User-Agent: " + ua, "Accept: */*", "Pragma: no-cache",
                "Accept-Language: zh-cn"]
        json = "Content-Type: application/json; charset=UTF-8"
        if method == "GET":
            return ours + ["Connection: Keep-Alive"]
        if version == "win10":  # WinINet
            return ["Content-Length: %d" % length] + ours + [json, "Connection: Keep-Alive"]
        return ours + ["Connection: Keep-Alive", json, "Content-Length: %d" % length]  # WinHTTP

    def test_results_are_always_one_or_zero_and_nothing_is_pushed(self):
        for version, outcomes in self.outcomes.items():
            for label, r in outcomes.items():
                with self.subTest(version=version, call=label):
                    self.assertIn(r.r0, ("0", "1"))
                    self.assertEqual(r.after, EMPTY if label == "post_no_body" else SENTINEL)

    def test_get_sends_the_header_lines(self):
        for v in ("win10", "win7"):
            with self.subTest(v):
                self.assertEqual(self.outcomes[v]["get"].r0, "1")
                e = self.one("/%s/get" % v)
                self.assertEqual(e.request_line, "GET /%s/get HTTP/1.1" % v)
                self.assertEqual(e.header_lines, self.wire_headers("GET", v))
                self.assertEqual(e.body, b"")

    def test_get_succeeds_whatever_the_status(self):
        for v in ("win10", "win7"):
            self.assertEqual(self.outcomes[v]["get_404"].r0, "1")
            self.one("/status/404/%s/get" % v)

    def test_get_url_is_used_whole_up_to_49_characters_and_cut_beyond(self):
        for v in ("win10", "win7"):
            with self.subTest(v):
                whole = padded_url(self.server.url("/%s/g49/" % v), 49)
                cut = padded_url(self.server.url("/%s/gcut/" % v), 70)[:49]
                prefix = self.server.url("")
                self.assertEqual(self.outcomes[v]["get_49"].r0, "1")
                self.one(whole[len(prefix):])
                self.assertEqual(self.outcomes[v]["get_cut"].r0, "1")
                self.one(cut[len(prefix):])

    def test_bad_urls_and_closed_ports_fail_at_once(self):
        for v in ("win10", "win7"):
            for label in ("get_closed", "get_empty", "get_junk", "post_closed", "post_empty_url"):
                with self.subTest(version=v, call=label):
                    r = self.outcomes[v][label]
                    self.assertEqual(r.r0, "0")
                    self.assertLess(r.ms, 4000)

    def test_non_ascii_url_does_no_harm(self):
        for v in ("win10", "win7"):
            self.assertIn(self.outcomes[v]["get_nonascii"].r0, ("0", "1"))

    def test_post_sends_json_as_utf8_with_the_header_lines(self):
        for v, ua in (("win10", WININET_UA), ("win7", WINHTTP_UA)):
            with self.subTest(v):
                self.assertEqual(self.outcomes[v]["post_200"].r0, "1")
                e = self.one("/status/200/%s" % v)
                self.assertEqual(e.request_line, "POST /status/200/%s HTTP/1.1" % v)
                self.assertEqual(e.body, JSON_BODY.encode("utf-8"))
                self.assertEqual(e.header("Content-Length"), [str(len(e.body))])
                self.assertEqual(e.header("Content-Type"), ["application/json; charset=UTF-8"])
                self.assertEqual(e.header("User-Agent"), [ua])
                self.assertEqual(e.header("Host"), ["127.0.0.1"])
                self.assertEqual(e.header("Accept"), ["*/*"])
                self.assertEqual(e.header("Pragma"), ["no-cache"])
                self.assertEqual(e.header("Accept-Language"), ["zh-cn"])
                self.assertEqual(e.header("Connection"), ["Keep-Alive"])
                self.assertEqual(e.header("appid"), [])
                self.assertEqual(e.header("id"), [])
                self.assertEqual(e.header_lines, self.wire_headers("POST", v, len(e.body)))

    def test_post_success_rules_differ_between_the_two_forms(self):
        # WinINet (Windows 10): status 200 and the whole body. WinHTTP (before): all but 404.
        expected = {"win10": {"post_201": "0", "post_404": "0", "post_short": "0"},
                    "win7": {"post_201": "1", "post_404": "0", "post_short": "1"}}
        for v, cases in expected.items():
            for label, r0 in cases.items():
                with self.subTest(version=v, call=label):
                    self.assertEqual(self.outcomes[v][label].r0, r0)
        for path in ("/status/201/", "/status/404/", "/short/"):
            for v in ("win10", "win7"):
                self.one(path + v)

    def test_post_body_and_url_are_cut_to_259_characters(self):
        for v in ("win10", "win7"):
            with self.subTest(v):
                self.assertEqual(self.outcomes[v]["post_long_body"].r0, "1")
                self.assertEqual(self.one("/%s/long-body" % v).body, ("\u00e9" * 259).encode())
                self.assertEqual(self.outcomes[v]["post_long_url"].r0, "1")
                url = padded_url(self.server.url("/%s/pcut/" % v), 300)[:259]
                self.one(url[len(self.server.url("")):])

    def test_post_without_body_sends_an_empty_one(self):
        for v in ("win10", "win7"):
            with self.subTest(v):
                self.assertEqual(self.outcomes[v]["post_no_body"].r0, "1")
                e = self.one("/%s/no-body" % v)
                self.assertEqual(e.method, "POST")
                self.assertEqual(e.body, b"")
                self.assertIn(e.header("Content-Length"), ([], ["0"]))

    def test_requests_give_up_on_a_silent_server_after_the_timeouts(self):
        for v, label, path in (("win10", "post_silent", "/silent/win10"),
                               ("win7", "post_silent", "/silent/win7"),
                               ("win10", "get_silent", "/silent/win10/get")):
            with self.subTest(version=v, call=label):
                r = self.outcomes[v][label]
                self.assertEqual(r.r0, "0")
                self.one(path)
                self.assertGreaterEqual(r.ms, self.TIMEOUT_MS - 500)
                self.assertLess(r.ms, 2 * self.TIMEOUT_MS + 1500)

    def test_https_on_another_port_goes_over_tls(self):
        for v in ("win10", "win7"):
            with self.subTest(v):
                self.assertEqual(self.outcomes[v]["get_tls"].r0, "1")
                self.assertEqual(len(self.tls_server.requests("/%s/tls-get" % v)), 1)
                self.assertEqual(self.outcomes[v]["post_tls"].r0, "1")
                posts = self.tls_server.requests("/%s/tls-post" % v)
                self.assertEqual([e.body for e in posts], [JSON_BODY.encode("utf-8")])

    def test_a_tls_get_follows_a_redirect_to_tls_and_never_one_to_plain_http(self):
        for v in ("win10", "win7"):
            with self.subTest(v):
                self.assertEqual(len(self.tls_server.requests("/to-plain/" + v)), 1)
                self.assertEqual(self.outcomes[v]["get_tls_to_plain"].r0, "0")
                self.assertEqual(self.server.requests("/after-tls/" + v), [])
                self.assertEqual(len(self.tls_server.requests("/to-tls/" + v)), 1)
                self.assertEqual(self.outcomes[v]["get_tls_to_tls"].r0, "1")
                self.assertEqual(len(self.tls_server.requests("/landed/" + v)), 1)

    def test_a_certificate_nobody_trusts_fails_before_anything_is_sent(self):
        for v in ("win10", "win7"):
            for label in ("get_untrusted", "post_untrusted"):
                with self.subTest(version=v, call=label):
                    self.assertEqual(self.outcomes[v][label].r0, "0")
        # Reached (each call connected), and not one request sent over the connection.
        self.assertGreaterEqual(self.untrusted.connections, 4)
        self.assertEqual(self.untrusted.requests(), [])

    def test_port_443_starts_a_tls_handshake_whatever_the_scheme(self):
        if self.tls is None:
            self.skipTest("127.0.0.1:443 cannot be bound here")
        for label, seen in self.handshakes.items():
            with self.subTest(label):
                version = label.split("_")[0]
                self.assertEqual(self.outcomes[version][label].r0, "0")
                self.assertTrue(seen, "no connection on port 443")
                for first in seen:
                    # A TLS record of type handshake (22), version 3.x; no HTTP in clear.
                    self.assertGreaterEqual(len(first), 3, first)
                    self.assertEqual(first[0], 0x16, first)
                    self.assertEqual(first[1], 0x03, first)

    def test_the_windows_version_override_reaches_the_version_query(self):
        for version, major in (("win7", "6"), ("win10", "10")):
            exe = os.path.join(work_dir(), "velloc_%s_probe.exe" % version)
            shutil.copyfile(ARGS.probe, exe)
            self.bench.set_windows_version(os.path.basename(exe), version)
            rc, values = self.bench.probe_lines("version", exe=exe)
            self.assertEqual(rc, 0)
            self.assertEqual(values["version"].split(".")[0], major)


# --------------------------------------------------------------------------- shortcuts

class Shortcuts(unittest.TestCase):
    """The shortcut in the Quick Launch folder, on the Windows 10, Windows 7 and Windows XP
    paths (Wine has no taskbar: the pin steps find nothing to pin and do nothing)."""

    NAME = "Velloc Shortcut Test"
    APP_ID = "Velloc.Test.Shortcut"
    LONG_NAME = "Velloc Long Name " + "n" * 50
    LONG_APP_ID = "Velloc.Test.LongId." + "i" * 50

    @classmethod
    def setUpClass(cls):
        cls.bench = bench()
        cls.ql_win, cls.ql = cls.bench.quick_launch()
        cls.target_dir = os.path.join(work_dir(), "app dir")
        os.makedirs(cls.target_dir, exist_ok=True)
        cls.target = os.path.join(cls.target_dir, "velloc app.exe")  # never created
        names = [cls.NAME, "Velloc Expanded Test", cls.LONG_NAME[:49], "Velloc Win7 Test",
                 "Velloc XP Test", "Velloc Two Test", "Velloc Pinned Test"]
        for n in names:
            path = os.path.join(cls.ql, n + ".lnk")
            if os.path.exists(path):
                os.remove(path)
        cls.bench.set_windows_version("velloc_win10_shortcut.exe", "win10")
        cls.bench.set_windows_version("velloc_win7_shortcut.exe", "win7")
        cls.bench.set_windows_version("velloc_winxp_shortcut.exe", "winxp")
        win10 = make_installer("velloc_win10_shortcut", [
            Call("create", "CreateTaskbarShortcut",
                 [cls.NAME, cls.APP_ID, windows_path(cls.target)]),
            Call("create_again", "CreateTaskbarShortcut",
                 [cls.NAME, cls.APP_ID, windows_path(cls.target)]),
            Raw("System::Call 'kernel32::SetEnvironmentVariable(t \"VELLOC_TEST_NAME\", "
                "t \"Expanded\")i'"),
            Call("create_env", "CreateTaskbarShortcut",
                 ["Velloc %VELLOC_TEST_NAME% Test", "Velloc.Test.Env",
                  "%SystemRoot%\\system32\\notepad.exe"]),
            Call("remove_env", "RemoveTaskbarShortcut", ["Velloc %VELLOC_TEST_NAME% Test"]),
            Call("create_long", "CreateTaskbarShortcut",
                 [cls.LONG_NAME, cls.LONG_APP_ID, windows_path(cls.target)]),
            Call("remove", "RemoveTaskbarShortcut", [cls.NAME]),
            Call("remove_again", "RemoveTaskbarShortcut", [cls.NAME]),
        ])
        win7 = make_installer("velloc_win7_shortcut", [
            Call("create", "CreateTaskbarShortcut",
                 ["Velloc Win7 Test", "Velloc.Test.Win7", windows_path(cls.target)]),
            Call("create_again", "CreateTaskbarShortcut",
                 ["Velloc Win7 Test", "Velloc.Test.Win7", windows_path(cls.target)]),
            Call("remove", "RemoveTaskbarShortcut", ["Velloc Win7 Test"]),
        ])
        winxp = make_installer("velloc_winxp_shortcut", [
            Call("create", "CreateTaskbarShortcut",
                 ["Velloc XP Test", "Velloc.Test.XP", windows_path(cls.target)]),
            Call("remove", "RemoveTaskbarShortcut", ["Velloc XP Test"]),
        ])
        cls.results = {}
        for key, installer in (("win10", win10), ("win7", win7), ("winxp", winxp)):
            cls.results[key], _ = installer.run(cls.bench)

    def link(self, name):
        return os.path.join(self.ql, name + ".lnk")

    def assert_link(self, name, target, workdir, app_id):
        path = self.link(name)
        self.assertTrue(os.path.isfile(path), path)
        values = self.bench.read_link(self.ql_win + "\\" + name + ".lnk")
        self.assertIsNotNone(values, getattr(self.bench, "last_link_failure", ""))
        self.assertEqual(values.get("target", "").lower(), target.lower())
        self.assertEqual(values.get("workdir", "").lower(), workdir.lower())
        # Through the shell's property store where it has one, else (Wine answers E_NOTIMPL)
        # from the file's property store block.
        if "aumid" in values:
            self.assertEqual(values["aumid"], app_id)
        else:
            self.assertEqual(values.get("aumid_hr"), "0x80004001")
            with open(path, "rb") as f:
                self.assertEqual(link_app_user_model_id(f.read()), app_id)

    def test_every_call_reports_one_and_pushes_nothing(self):
        for version, results in self.results.items():
            for label, r in results.items():
                with self.subTest(version=version, call=label):
                    self.assertEqual(r.r0, "1")
                    self.assertEqual(r.after, SENTINEL)

    def test_windows10_shortcut_points_at_the_target_with_its_folder_and_app_id(self):
        self.assert_link(self.NAME, windows_path(self.target), windows_path(self.target_dir),
                         self.APP_ID)

    def test_environment_references_are_expanded_on_create(self):
        self.assertFalse(os.path.exists(self.link("Velloc %VELLOC_TEST_NAME% Test")))
        self.assert_link("Velloc Expanded Test", "C:\\windows\\system32\\notepad.exe",
                         "C:\\windows\\system32", "Velloc.Test.Env")

    def test_long_name_and_app_id_are_cut_to_49_characters(self):
        self.assert_link(self.LONG_NAME[:49], windows_path(self.target),
                         windows_path(self.target_dir), self.LONG_APP_ID[:49])

    def test_removal_leaves_the_file(self):
        self.assertTrue(os.path.isfile(self.link(self.NAME)))
        self.assertTrue(os.path.isfile(self.link("Velloc Expanded Test")))
        self.assertTrue(os.path.isfile(self.link("Velloc Win7 Test")))

    def test_windows7_writes_the_shortcut_too(self):
        self.assert_link("Velloc Win7 Test", windows_path(self.target),
                         windows_path(self.target_dir), "Velloc.Test.Win7")

    def test_windows_xp_gets_no_shortcut(self):
        self.assertFalse(os.path.exists(self.link("Velloc XP Test")))

    def test_windows10_pins_and_unpins_through_the_pinned_list(self):
        # A stand-in pinned list answers the plug-in's real COM calls and logs them. It is
        # registered for 64-bit programs only (Wine reads classes from HKLM, not HKCU), so the
        # 32-bit installers of other tests never see it.
        key = "HKLM\\Software\\Classes\\CLSID\\{90AA3A4E-1CBA-4233-B8BB-535773D48449}"
        log = os.path.join(work_dir(), "pinned-list.log")
        if os.path.exists(log):
            os.remove(log)
        name = "Velloc Pinned Test"
        installer = make_installer("velloc_win10_pin64", [
            Call("create", "CreateTaskbarShortcut", [name, "Velloc.Test.Pin", windows_path(self.target)]),
            Call("create_again", "CreateTaskbarShortcut",
                 [name, "Velloc.Test.Pin", windows_path(self.target)]),
            Call("remove", "RemoveTaskbarShortcut", [name]),
            Call("remove_again", "RemoveTaskbarShortcut", [name]),
        ], target="amd64-unicode")
        self.bench.set_windows_version("velloc_win10_pin64.exe", "win10")
        for args in (["/ve", "/d", windows_path(ARGS.fake_pinned_list)],
                     ["/v", "ThreadingModel", "/d", "Apartment"]):
            r = self.bench.tool("reg", ["add", key + "\\InprocServer32"] + args + ["/f", "/reg:64"])
            self.assertEqual(r.returncode, 0, self.bench.why_failed(r))
        try:
            results, _ = installer.run(self.bench, env={"VELLOC_FAKE_PINNED_LOG": windows_path(log)})
        finally:
            self.bench.tool("reg", ["delete", key, "/f", "/reg:64"])
        for label in ("create", "create_again", "remove", "remove_again"):
            self.assertEqual(results[label].r0, "1", label)
            self.assertEqual(results[label].after, SENTINEL, label)
        link = self.ql_win + "\\" + name + ".lnk"
        with open(log, encoding="utf-8") as f:
            calls = f.read().splitlines()
        self.assertEqual([c.lower() for c in calls], [c.lower() for c in [
            "IsPinned %s -> S_FALSE" % link,                 # create: not pinned yet, so pin
            "Modify remove=- add=%s reason=4" % link,
            "IsPinned %s -> S_OK" % link,                    # create again: pinned, leave it
            "IsPinned %s -> S_OK" % link,                    # remove: pinned, so unpin
            "Modify remove=%s add=- reason=4" % link,
            "IsPinned %s -> S_FALSE" % link,                 # remove again: nothing to do
        ]])
        self.assertTrue(os.path.isfile(self.link(name)))

    def test_a_64_bit_installer_uses_the_64_bit_plugin(self):
        installer = make_installer("velloc_amd64_shortcut", [
            Call("create", "CreateTaskbarShortcut",
                 ["Velloc Two Test", "Velloc.Test.Amd64", windows_path(self.target)]),
        ], target="amd64-unicode")
        results, _ = installer.run(self.bench)
        self.assertEqual(results["create"].r0, "1")
        self.assertEqual(results["create"].after, SENTINEL)
        self.assert_link("Velloc Two Test", windows_path(self.target),
                         windows_path(self.target_dir), "Velloc.Test.Amd64")


# --------------------------------------------------------------------------- the product

class ProductInstaller(unittest.TestCase):
    """screenshot.nsi: installs for the current user, pins, notifies when built to, and
    uninstalls."""

    APP_ID = "AuScreenShot.Screenshot"
    NAME = "Screenshot"
    KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Screenshot"

    @classmethod
    def setUpClass(cls):
        cls.bench = bench()
        cls.server = RecordingHttpServer([("/notify", response(200, b"{}"))])
        folders = cls.bench.folders()
        cls.instdir_win = folders["localappdata"][0] + "\\Programs\\Screenshot"
        cls.instdir = os.path.join(folders["localappdata"][1], "Programs", "Screenshot")
        cls.startmenu = os.path.join(folders["programs"][1], "Screenshot.lnk")
        cls.ql_win, ql = cls.bench.quick_launch()
        cls.quicklaunch = os.path.join(ql, "Screenshot.lnk")
        cls.bench.set_windows_version("screenshot-notify-setup.exe", "win10")
        cls.bench.set_windows_version("screenshot-plain-setup.exe", "win10")
        cls.uninstall_everything()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    @classmethod
    def uninstall_everything(cls):
        uninstaller = os.path.join(cls.instdir, "uninstall.exe")
        if os.path.exists(uninstaller):
            cls.bench.run([uninstaller, "/S"])
            wait_for(lambda: not os.path.exists(cls.instdir), 60)
        for path in (cls.startmenu, cls.quicklaunch):
            if os.path.exists(path):
                os.remove(path)
        shutil.rmtree(cls.instdir, ignore_errors=True)

    def build(self, name, notify_url):
        out = os.path.join(work_dir(), name)
        cmd = [ARGS.makensis, "-V2", "-NOCD", "-DSCREENSHOT_EXE=" + ARGS.program_path,
               "-DTARGET=" + ARGS.target,
               "-DVELLOC_PLUGIN_DIR=" + os.path.join(ARGS.plugins, ARGS.target),
               "-DOUTFILE=" + out, "-DVERSION=2.1.3"]
        if notify_url is not None:
            cmd.append("-DNOTIFY_URL=" + notify_url)
        r = subprocess.run(cmd + [ARGS.nsi], capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout.decode(errors="replace"))
        return out

    def registry_value(self, name):
        r = self.bench.tool("reg", ["query", self.KEY, "/v", name])
        if r.returncode != 0:
            return None
        for line in r.stdout.decode("utf-8", "replace").splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2].strip()
        return None

    def install_and_check(self, setup):
        r = self.bench.run([setup, "/S"], timeout=120)
        self.assertEqual(r.returncode, 0)
        program = os.path.join(self.instdir, "screenshot.exe")
        self.assertTrue(os.path.isfile(program))
        with open(program, "rb") as a, open(ARGS.program_path, "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertTrue(os.path.isfile(os.path.join(self.instdir, "uninstall.exe")))
        # Start menu entry and the pinned Quick Launch shortcut with the program's id.
        self.assertTrue(os.path.isfile(self.startmenu))
        menu = self.bench.read_link(windows_path(self.startmenu))
        self.assertEqual(menu["target"].lower(), (self.instdir_win + "\\screenshot.exe").lower())
        self.assertTrue(os.path.isfile(self.quicklaunch))
        values = self.bench.read_link(self.ql_win + "\\Screenshot.lnk")
        self.assertEqual(values["target"].lower(), (self.instdir_win + "\\screenshot.exe").lower())
        self.assertEqual(values["workdir"].lower(), self.instdir_win.lower())
        if "aumid" in values:
            self.assertEqual(values["aumid"], self.APP_ID)
        else:
            with open(self.quicklaunch, "rb") as f:
                self.assertEqual(link_app_user_model_id(f.read()), self.APP_ID)
        self.assertEqual(self.registry_value("DisplayName"), "Screenshot")
        self.assertEqual(self.registry_value("DisplayVersion"), "2.1.3")

    def uninstall_and_check(self):
        r = self.bench.run([os.path.join(self.instdir, "uninstall.exe"), "/S"], timeout=60)
        self.assertEqual(r.returncode, 0)
        # The uninstaller runs on from a copy of itself: wait for its work to show.
        self.assertTrue(wait_for(lambda: not os.path.exists(self.instdir), 60),
                        "install folder still there")
        self.assertTrue(wait_for(lambda: not os.path.exists(self.quicklaunch), 10))
        self.assertFalse(os.path.exists(self.startmenu))
        self.assertTrue(wait_for(lambda: self.registry_value("DisplayName") is None, 10))

    def test_installs_pins_notifies_and_uninstalls(self):
        url = self.server.url("/notify/install")
        setup = self.build("screenshot-notify-setup.exe", url)
        self.install_and_check(setup)
        e = self.server.requests("/notify/install")
        self.assertEqual(len(e), 1)
        self.assertEqual(e[0].method, "POST")
        self.assertEqual(e[0].body,
                         b'{"event":"install","product":"screenshot","version":"2.1.3"}')
        self.assertEqual(e[0].header("Content-Type"), ["application/json; charset=UTF-8"])
        self.uninstall_and_check()

    def test_a_default_build_installs_and_uninstalls_without_a_notice(self):
        setup = self.build("screenshot-plain-setup.exe", None)
        before = len(self.server.requests())
        self.install_and_check(setup)
        self.uninstall_and_check()
        self.assertEqual(len(self.server.requests()), before)


    def test_no_address_is_built_in(self):
        # The notice goes only where the build setting points: neither the script nor the
        # plug-in carries an address of its own.
        sources = [ARGS.nsi] + [
            os.path.join(root, f)
            for root, _, files in os.walk(os.path.dirname(os.path.dirname(ARGS.nsi)))
            for f in files if f.endswith((".cpp", ".h", ".nsi", ".nsh"))]
        for path in sources:
            with open(path, encoding="utf-8") as f:
                self.assertNotRegex(f.read(), r"(?i)https?://", path)


GROUPS = {"stack": StackEdges, "http": HttpRequests, "shortcut": Shortcuts,
          "product": ProductInstaller}


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--target", choices=("x86-unicode", "amd64-unicode"), default="x86-unicode")
    parser.add_argument("--makensis", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--bench-env", help="the bench's env file (for its wineserver's log)")
    parser.add_argument("--plugins", required=True,
                        help="folder with x86-unicode/Velloc.dll and amd64-unicode/Velloc.dll")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--fake-pinned-list", help="the stand-in pinned list (64-bit DLL)")
    parser.add_argument("--program-path", required=True, help="screenshot.exe to install")
    parser.add_argument("--nsi", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("tests", nargs="*", help="test method names to run")
    ARGS = parser.parse_intermixed_args()
    if ARGS.target == "x86-unicode":
        r = subprocess.run([ARGS.wine_run, "--can-run-32"], capture_output=True, text=True)
        if r.returncode != 0:
            print("SKIPPED: %s; the amd64-unicode run of this group checks the same behaviour"
                  % (r.stdout.strip() or r.stderr.strip()))
            sys.exit(SKIPPED)
    if os.path.isdir(ARGS.work):
        shutil.rmtree(ARGS.work)
    suite = unittest.TestSuite()
    loader = unittest.TestLoader()
    if ARGS.tests:
        suite.addTests(GROUPS[ARGS.group](name) for name in ARGS.tests)
    else:
        suite.addTests(loader.loadTestsFromTestCase(GROUPS[ARGS.group]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
