#!/usr/bin/env python3
"""Whole-process figures: the real program in a pseudo-terminal of 80 x 25.

usage: whole_process.py KORVANTE MAKE_BENCH_LIBRARY --measure MEASURE_PROCESS [--runs N]
                        [--only cli]

Prints, as medians over the runs: bytes written to the terminal per typed character in an
editor row and for one F5 insert in a full form; start-up to the menu with a library of 1 and
of 100,000 forms, with the peak memory of the process; the first page of the form list with
100,000 forms; and an import of a 2 GB sparse file against one of 2 MB. Then the subcommands,
run as a script runs them (no terminal): `generate` of the example form, `export --all` and
`import` of 1,000 forms, `list` of 100,000 forms against 1 form, with peak memory, and
`export --all` and `import` of 100,000 forms once.
--only cli runs the subcommand figures alone.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
ENV = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}

ENTER = b"\r"
ESC = b"\x1b"
F2 = b"\x1bOQ"
F4 = b"\x1bOS"
F5 = b"\x1b[15~"
F1 = b"\x1bOP"
F8 = b"\x1b[19~"

MENU = b"Enter Form Name to Edit"
BANNER = b"KORVANTE"
MENU_AGAIN = b"send $25 to:"
EDITOR = b"F1 Quit"
IMPORT_NAME = b"Enter New Module name"
IMPORT_FILE = b"Enter Name of Input file from PC"

QUIET = 0.05  # seconds without output that end the echo of one key
TIMEOUT = 20.0


class Failure(Exception):
    pass


class Program:
    """The program started in directory, its terminal the slave side of a new pty."""

    def __init__(self, binary, directory):
        self.started = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
                os.chdir(directory)
                os.execve(binary, [binary], ENV)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.output = b""
        self.rusage = None

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return None
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            raise Failure("the program ended early; output so far: %r" % self.output[-300:])
        self.output += data
        return data

    def wait_for(self, marker, since):
        """Reads until marker appears after offset since; returns the time it was seen."""
        deadline = time.perf_counter() + TIMEOUT
        while marker not in self.output[since:]:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise Failure("no %r on the screen; output so far: %r" % (marker, self.output[-300:]))
            self._read(left)
        return time.perf_counter()

    def settle(self):
        """Reads until the program has been silent for QUIET seconds."""
        while self._read(QUIET) is not None:
            pass

    def send(self, keys):
        os.write(self.fd, keys)

    def key_bytes(self, keys):
        """Bytes the program writes in answer to keys."""
        before = len(self.output)
        self.send(keys)
        self.settle()
        return len(self.output) - before

    def finish(self):
        """Esc at the menu prompt; waits for the end and keeps the child's resource use."""
        self.send(ESC)
        deadline = time.perf_counter() + TIMEOUT
        while time.perf_counter() < deadline:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.rusage = rusage
                os.close(self.fd)
                if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
                    raise Failure("the program ended with status %d" % status)
                return
            try:
                self._read(0.01)
            except Failure:
                pass
        raise Failure("the program did not end after Esc")

    def terminate(self):
        """Ends a program that waits where no key leads back to the menu (SIGTERM)."""
        os.kill(self.pid, signal.SIGTERM)
        while True:
            try:
                self._read(0.01)
            except Failure:
                break
        _, _, self.rusage = os.wait4(self.pid, 0)
        os.close(self.fd)

    def peak_kib(self):
        return self.rusage.ru_maxrss  # kilobytes on Linux


def start_to_menu(binary, directory):
    """Starts the program, answers the banner as soon as it is shown, waits for the menu."""
    program = Program(binary, directory)
    program.wait_for(BANNER, 0)
    mark = len(program.output)
    program.send(ENTER)
    seen = program.wait_for(MENU, mark)
    program.settle()
    return program, seen - program.started


class Workspace:
    """A temporary directory whose FORMIN.DAT is a library of the given size: a copy, or with
    linked a symbolic link to the cached library (for runs that only read it)."""

    def __init__(self, make_library, forms, linked=False):
        self.path = tempfile.mkdtemp(prefix="korvante-run-")
        library = subprocess.run([make_library, str(forms)], check=True, capture_output=True,
                                 text=True).stdout.strip()
        if linked:
            os.symlink(library, os.path.join(self.path, "FORMIN.DAT"))
        else:
            shutil.copyfile(library, os.path.join(self.path, "FORMIN.DAT"))

    def file(self, name):
        return os.path.join(self.path, name)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def median(values):
    return statistics.median(values)


def typed_character_bytes(binary, make_library, runs):
    ws = Workspace(make_library, 1)
    try:
        program, _ = start_to_menu(binary, ws.path)
        mark = len(program.output)
        program.send(b"NEWFRM" + ENTER)
        program.wait_for(EDITOR, mark)
        program.settle()
        counts = [program.key_bytes(bytes([ord("a") + i % 26])) for i in range(runs * 4)]
        program.send(b"\x1b[21~")  # F10: leave the row uncommitted
        program.settle()
        back_out_and_finish(program)
        return median(counts)
    finally:
        ws.remove()


def back_out_and_finish(program):
    """F1, then F8: back to the menu with nothing saved; then end the program."""
    program.send(F1)
    program.settle()
    mark = len(program.output)
    program.send(F8)
    program.wait_for(MENU, mark)
    program.settle()
    program.finish()


def insert_bytes(binary, make_library, runs):
    """F5 on the rows of a form whose 20 rows all hold text."""
    ws = Workspace(make_library, 1)
    try:
        program, _ = start_to_menu(binary, ws.path)
        mark = len(program.output)
        program.send(b"F00000" + ENTER)
        program.wait_for(EDITOR, mark)
        program.settle()
        counts = [program.key_bytes(F5) for _ in range(min(runs, 15))]
        back_out_and_finish(program)
        return median(counts)
    finally:
        ws.remove()


def start_up(binary, make_library, runs):
    """Start-up time and peak memory with 1 form and with 100,000 forms. The two libraries
    take turns, after one run each to warm the caches, so that a busy machine slows both
    alike."""
    spaces = {forms: Workspace(make_library, forms, linked=True) for forms in (1, LARGE)}
    try:
        times = {forms: [] for forms in spaces}
        peaks = {forms: [] for forms in spaces}
        for run in range(runs + 1):
            for forms, ws in spaces.items():
                program, elapsed = start_to_menu(binary, ws.path)
                program.finish()
                if run > 0:
                    times[forms].append(elapsed)
                    peaks[forms].append(program.peak_kib())
        return ({forms: median(values) for forms, values in times.items()},
                {forms: median(values) for forms, values in peaks.items()})
    finally:
        for ws in spaces.values():
            ws.remove()


def first_list_page(binary, make_library, runs):
    """F2 at the menu prompt until the 49th name is on the screen; the list then pauses
    before its second page, where the program is ended."""
    ws = Workspace(make_library, LARGE, linked=True)
    try:
        times = []
        for _ in range(runs):
            program, _ = start_to_menu(binary, ws.path)
            mark = len(program.output)
            sent = time.perf_counter()
            program.send(F2)
            times.append(program.wait_for(b"F00048", mark) - sent)
            program.settle()
            program.terminate()
        return median(times)
    finally:
        ws.remove()


def import_sparse(binary, make_library, size, runs):
    """Import of a file of size bytes that is one hole (no line ends at all)."""
    times, peaks = [], []
    for _ in range(runs):
        ws = Workspace(make_library, 1)
        try:
            with open(ws.file("SPARSE.TXT"), "wb") as f:
                f.truncate(size)
            program, _ = start_to_menu(binary, ws.path)
            mark = len(program.output)
            program.send(F4)
            program.wait_for(IMPORT_NAME, mark)
            program.settle()
            program.send(b"SPARSE" + ENTER)
            program.wait_for(IMPORT_FILE, mark)
            program.settle()
            mark = len(program.output)
            sent = time.perf_counter()
            program.send(b"SPARSE.TXT" + ENTER)
            # The menu is drawn anew; its lines that the import covered are painted again.
            times.append(program.wait_for(MENU_AGAIN, mark) - sent)
            program.settle()
            program.finish()
            peaks.append(program.peak_kib())
        finally:
            ws.remove()
    return median(times), median(peaks)


SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE_ROWS = [
    " Customer No              999999",
    " Customer Name            " + "X" * 45,
    " Sales                    ZZZZ.ZZ-",
]


MEASURE = None  # bench/measure_process, set by main()


def run_command(binary, args, directory):
    """One subcommand without a terminal, through measure_process; returns (seconds, peak KiB).
    Fails unless it exits 0."""
    with tempfile.NamedTemporaryFile(prefix="korvante-out-") as out:
        result = subprocess.run([MEASURE, out.name, binary, "-C", directory] + args,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, env=ENV)
    fields = result.stdout.split()
    if result.returncode != 0 or len(fields) != 3 or fields[2] != "0":
        raise Failure("korvante %s: %r %r" % (" ".join(args), result.stdout, result.stderr))
    return float(fields[0]), int(fields[1])


def example_workspace(binary):
    """A library holding the example form CUST, and the sample skeleton as FORMIN3."""
    path = tempfile.mkdtemp(prefix="korvante-cli-")
    with open(os.path.join(path, "cust.txt"), "w") as f:
        f.write("\n".join(EXAMPLE_ROWS) + "\n")
    shutil.copyfile(os.path.join(SOURCE_DIR, "skeletons", "FORMIN3"),
                    os.path.join(path, "FORMIN3"))
    run_command(binary, ["import", "--name", "CUST", "cust.txt"], path)
    return path


def cli_generate(binary, runs):
    """`generate CUST`: with FIELDIN.DAT new each time (its 3 records and the parameter records
    written), and with its records found."""
    path = example_workspace(binary)
    try:
        fresh, found = [], []
        for _ in range(runs):
            if os.path.exists(os.path.join(path, "FIELDIN.DAT")):
                os.unlink(os.path.join(path, "FIELDIN.DAT"))
            fresh.append(run_command(binary, ["generate", "CUST"], path)[0])
            found.append(run_command(binary, ["generate", "CUST"], path)[0])
        return median(fresh), median(found)
    finally:
        shutil.rmtree(path, ignore_errors=True)


def cli_export_import(binary, make_library, runs):
    """`export --all` of the 1,000-form library into a new directory, then `import` of the
    1,000 form files into an empty directory; medians of time and peak memory."""
    ws = Workspace(make_library, 1000, linked=True)
    try:
        exports, imports = [], []
        for _ in range(runs):
            out = tempfile.mkdtemp(prefix="korvante-forms-")
            target = tempfile.mkdtemp(prefix="korvante-into-")
            try:
                forms = os.path.join(out, "forms")
                exports.append(run_command(binary, ["export", "--all", forms], ws.path))
                if len(os.listdir(forms)) != 1000:
                    raise Failure("export --all wrote %d files" % len(os.listdir(forms)))
                imports.append(run_command(binary, ["import", forms], target))
            finally:
                shutil.rmtree(out, ignore_errors=True)
                shutil.rmtree(target, ignore_errors=True)
        return ((median(t for t, _ in exports), median(p for _, p in exports)),
                (median(t for t, _ in imports), median(p for _, p in imports)))
    finally:
        ws.remove()


def cli_export_import_large(binary, make_library):
    """`export --all` of the 100,000-form library into a new directory on a disk (the first of
    TMPDIR, /var/tmp and /tmp), then `import` of that directory into an empty one: one run
    each, time and peak memory."""
    ws = Workspace(make_library, LARGE, linked=True)
    disk = next(d for d in (os.environ.get("TMPDIR"), "/var/tmp", "/tmp") if d and os.path.isdir(d))
    out = tempfile.mkdtemp(prefix="korvante-forms-", dir=disk)
    target = tempfile.mkdtemp(prefix="korvante-into-", dir=disk)
    try:
        forms = os.path.join(out, "forms")
        exported = run_command(binary, ["export", "--all", forms], ws.path)
        if len(os.listdir(forms)) != LARGE:
            raise Failure("export --all wrote %d files" % len(os.listdir(forms)))
        imported = run_command(binary, ["import", forms], target)
        return exported, imported
    finally:
        shutil.rmtree(out, ignore_errors=True)
        shutil.rmtree(target, ignore_errors=True)
        ws.remove()


def cli_list(binary, make_library, runs):
    """`list` of 1, 1,000 and 100,000 forms, taking turns; medians of time and peak memory."""
    spaces = {forms: Workspace(make_library, forms, linked=True) for forms in (1, 1000, LARGE)}
    try:
        times = {forms: [] for forms in spaces}
        peaks = {forms: [] for forms in spaces}
        for _ in range(runs):
            for forms, ws in spaces.items():
                elapsed, peak = run_command(binary, ["list"], ws.path)
                times[forms].append(elapsed)
                peaks[forms].append(peak)
        return ({forms: median(values) for forms, values in times.items()},
                {forms: median(values) for forms, values in peaks.items()})
    finally:
        for ws in spaces.values():
            ws.remove()


def cli_figures(binary, make_library, runs):
    fresh, found = cli_generate(binary, runs)
    row("generate of the example form, FIELDIN.DAT new", "%.1f" % (fresh * 1000), "ms", "<= 20")
    row("generate of the example form, records found", "%.1f" % (found * 1000), "ms", "<= 20")
    batch_runs = max(3, runs // 3)
    (export_time, export_peak), (import_time, import_peak) = cli_export_import(
        binary, make_library, batch_runs)
    row("export --all of 1,000 forms", "%.0f" % (export_time * 1000), "ms", "<= 1000")
    row("peak memory, export --all of 1,000 forms", "%d" % export_peak, "KiB", "")
    row("import of 1,000 form files", "%.0f" % (import_time * 1000), "ms", "<= 1000")
    row("peak memory, import of 1,000 form files", "%d" % import_peak, "KiB", "")
    times, peaks = cli_list(binary, make_library, batch_runs)
    row("list of 100,000 forms", "%.0f" % (times[LARGE] * 1000), "ms", "<= 1000")
    row("list ratio 100,000 forms / 1 form", "%.1f" % (times[LARGE] / times[1]), "", "<= 10")
    row("list of 1,000 forms", "%.1f" % (times[1000] * 1000), "ms", "")
    row("list of 1 form", "%.1f" % (times[1] * 1000), "ms", "")
    row("peak memory, list of 1 form", "%d" % peaks[1], "KiB", "")
    row("peak memory, list of 1,000 forms", "%d" % peaks[1000], "KiB", "")
    row("peak memory, list of 100,000 forms", "%d" % peaks[LARGE], "KiB", "")
    row("peak memory ratio, list 100,000 / 1,000", "%.3f" % (peaks[LARGE] / peaks[1000]), "",
        "<= 1.05")
    (large_export, _), (large_import, large_import_peak) = cli_export_import_large(
        binary, make_library)
    row("export --all of 100,000 forms", "%.1f" % large_export, "s", "<= 5")
    row("import of 100,000 form files (a directory)", "%.1f" % large_import, "s", "")
    row("peak memory, import of 100,000 form files", "%d" % large_import_peak, "KiB", "")
    row("peak memory ratio, import 100,000 / 1,000", "%.3f" % (large_import_peak / import_peak),
        "", "<= 1.2")


# The large library of the figures; a smoke run (--forms) takes a small one in its place, and
# its figures are not compared with the targets.
LARGE = 100000


def row(name, value, unit, target):
    print("%-52s %12s %-6s %s" % (name, value, unit, target))


def main():
    global LARGE
    parser = argparse.ArgumentParser()
    parser.add_argument("korvante")
    parser.add_argument("make_library")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--only", choices=["cli"])
    parser.add_argument("--measure", required=True)
    parser.add_argument("--forms", type=int, default=LARGE,
                        help="forms of the large library (a smaller one for a smoke run)")
    args = parser.parse_args()
    LARGE = args.forms
    global MEASURE
    MEASURE = os.path.abspath(args.measure)
    binary = os.path.abspath(args.korvante)
    make_library = os.path.abspath(args.make_library)
    runs = args.runs

    print("Whole-process figures, medians of %d runs, pty %d x %d, TERM=%s" %
          (runs, COLS, ROWS, ENV["TERM"]))
    if LARGE != 100000:
        print("Smoke run: %d forms stand for 100,000; no figure means anything" % LARGE)
    print("%-52s %12s %-6s %s" % ("figure", "value", "unit", "target"))
    try:
        if args.only == "cli":
            cli_figures(binary, make_library, runs)
            return 0
        per_char = typed_character_bytes(binary, make_library, runs)
        row("bytes per typed character (editor row)", "%d" % per_char, "B", "<= 16")
        row("bytes for one F5 insert (full form)", "%d" % insert_bytes(binary, make_library, runs),
            "B", "")
        times, peaks = start_up(binary, make_library, runs)
        small_time, large_time = times[1], times[LARGE]
        small_peak, large_peak = peaks[1], peaks[LARGE]
        row("start-up to the menu, 1 form", "%.1f" % (small_time * 1000), "ms", "<= 20")
        row("start-up to the menu, 100,000 forms", "%.1f" % (large_time * 1000), "ms", "<= 20")
        row("start-up ratio 100,000 / 1", "%.3f" % (large_time / small_time), "", "<= 1.1")
        row("peak memory, 1 form", "%d" % small_peak, "KiB", "")
        row("peak memory, 100,000 forms", "%d" % large_peak, "KiB", "")
        row("peak memory ratio 100,000 / 1", "%.3f" % (large_peak / small_peak), "", "<= 1.2")
        row("first form list page (F2), 100,000 forms", "%.1f" %
            (first_list_page(binary, make_library, runs) * 1000), "ms", "<= 20")
        import_runs = max(3, runs // 3)
        small_import, small_import_peak = import_sparse(binary, make_library, 2 << 20, import_runs)
        large_import, large_import_peak = import_sparse(binary, make_library, 2 << 30, import_runs)
        row("import of a 2 MB sparse file", "%.1f" % (small_import * 1000), "ms", "")
        row("import of a 2 GB sparse file", "%.1f" % (large_import * 1000), "ms",
            "same as 2 MB")
        row("import time ratio 2 GB / 2 MB", "%.3f" % (large_import / small_import), "", "~1")
        row("peak memory, import of 2 MB", "%d" % small_import_peak, "KiB", "")
        row("peak memory, import of 2 GB", "%d" % large_import_peak, "KiB", "same as 2 MB")
        cli_figures(binary, make_library, runs)
    except Failure as failure:
        print("whole_process.py: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
