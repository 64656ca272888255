#!/usr/bin/env python3
"""Output and idle probe: pdlog in a pty on a full-size contest.

Starts pdlog in a pseudo-terminal of 80x25 on a contest directory made by
pdlog_fixture (1799 QSOs, 6000 station-database entries, the shipped prefix
table), types keys and prints one table:

  - write() calls and bytes to the terminal per key, counted by strace: the
    writes after the read() that took the key and before the program next
    waits (a wait that ends by its time-out is a clock wake-up, not the key's);
  - key to screen settled, median and max: from the key written to the pty to
    the last byte of the burst that answers it (no strace);
  - the same for an echo program on the same kind of pty (the floor);
  - idle over 10 s on the logging screen with the clock running: wake-ups
    (context switches), CPU (schedstat) and bytes sent;
  - launch to first screen: from fork to the last byte of the first screen
    ("...any key..." after the prefix table), median of several launches;
    and from that key to the logging screen with the log loaded.

  python3 tools/probe.py [--pdlog [NAME=]PATH ...] [--fixture build/tests/pdlog_fixture]
      [--term xterm-256color] [--cycles 20] [--launches 21] [--idle 10]

Timings depend on the machine and its load: give the binaries to compare
in one run (--pdlog main=OLD --pdlog new=build/pdlog), which interleaves
their launches.
"""

import argparse
import functools
import fcntl
import os
import re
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXTRA = []  # pdlog's options before the contest name (--args)


@functools.lru_cache(maxsize=None)
def command_of(pdlog):
    return tuple(command(pdlog))


def command(pdlog):
    """pdlog with the --args options it knows (an older build may lack one:
    it is left out for it), then the contest."""
    if not EXTRA:
        return [pdlog, "TEST"]
    usage = subprocess.run([pdlog, "--help"], capture_output=True, text=True).stdout
    return [pdlog] + (EXTRA if EXTRA[0] in usage else []) + ["TEST"]

# One cycle of keys on the new-QSO line; it ends where it began, logs nothing.
# From the second character of a call a build with the live partial list
# redraws it: for CT... it only clears the lower area once, for DL... it
# lists the logged DLs that match.
LETTER = "letter, nothing else to change (C, 1, A, B, C of CT1ABC; D)"
LISTED = "letter, live partial list redrawn (T; L, 2 of DL2)"
CYCLE = (
    [(LETTER, "C"), (LISTED, "T")] + [(LETTER, c) for c in "1ABC"]
    + [("Enter", "\r"), ("other", "\t"), ("other", "\x1bw")]  # accept, back to CALL, wipe
    + [(LETTER, "D"), (LISTED, "L"), (LISTED, "2")]
    + [("Backspace", "\x7f")] * 3
    + [("band (Alt-F1/F2)", "\x1b[1;3P"), ("band (Alt-F1/F2)", "\x1b[1;3Q")]
    + [("pop-up open (Alt-1)", "\x1b1"), ("pop-up close (Enter)", "\r")]
)
ORDER = [LETTER, LISTED, "Backspace", "Enter", "band (Alt-F1/F2)", "pop-up open (Alt-1)",
         "pop-up close (Enter)", "other", "start-up: any key", "start-up: help closed (Escape)",
         "start-up: clock dialog", "start-up: logging screen"]


def spawn(argv, cwd, term, keep=None):
    """argv in a new session on a new 80x25 pty (its controlling terminal);
    returns (pid, master fd, time of the spawn). posix_spawn, not fork: a
    forked Python takes milliseconds of its own before the exec. With a list
    for keep, the slave stays open in it, so a program that ends at once
    does not take its output with it."""
    env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")
    env.pop("TMUX", None)
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    name = os.ttyname(slave)
    if keep is None:
        os.close(slave)
    else:
        keep.append(slave)
    here = os.getcwd()
    os.chdir(cwd)
    try:
        t0 = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, env, setsid=True, file_actions=[
            (os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
    finally:
        os.chdir(here)
    return pid, master, t0


def read_burst(fd, first_timeout, gap):
    """Chunks (time, bytes) from the first one (waited for up to first_timeout)
    until no byte came for gap seconds."""
    chunks = []
    timeout = first_timeout
    while True:
        r, _, _ = select.select([fd], [], [], timeout)
        if not r:
            return chunks
        try:
            data = os.read(fd, 65536)
        except OSError:
            return chunks
        if not data:
            return chunks
        chunks.append((time.perf_counter(), data))
        timeout = gap


def read_until(fd, needle, timeout=10.0):
    """Read until needle has arrived; returns (all bytes, time of the last chunk)."""
    out = b""
    end = time.perf_counter() + timeout
    last = None
    while needle not in out:
        left = end - time.perf_counter()
        if left <= 0:
            raise RuntimeError("timed out waiting for %r; got %r" % (needle, out[-300:]))
        r, _, _ = select.select([fd], [], [], left)
        if r:
            data = os.read(fd, 65536)
            if not data:
                raise RuntimeError("pty closed waiting for %r" % needle)
            out += data
            last = time.perf_counter()
    return out, last


def settle(fd, gap=0.03):
    """Wait for the output to go quiet; returns the time of its last byte or None."""
    chunks = read_burst(fd, gap, gap)
    return chunks[-1][0] if chunks else None


def stop(pid, fd):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def make_contest(fixture, where):
    d = os.path.join(where, "contest")
    subprocess.run([fixture, d, os.path.join(ROOT, "data", "PFXWRLD.DAT")], check=True)
    return d


def fresh_copy(contest, where, name):
    d = os.path.join(where, name)
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(contest, d)
    return d


def read_until_any(fd, needles, timeout=10.0):
    """Read until one of the needles has arrived; returns it and the time
    of the last chunk."""
    out = b""
    end = time.perf_counter() + timeout
    last = None
    while True:
        for n in needles:
            if n in out:
                return n, last
        left = end - time.perf_counter()
        if left <= 0:
            raise RuntimeError("timed out waiting for %r; got %r" % (needles, out[-300:]))
        r, _, _ = select.select([fd], [], [], left)
        if r:
            data = os.read(fd, 65536)
            if not data:
                raise RuntimeError("pty closed waiting for %r" % (needles,))
            out += data
            last = time.perf_counter()


def start_up_keys(fd, sent, gap):
    """From the prefix-table screen to the logging screen, ready for keys:
    any key, Escape where a build shows its help at the start, Enter twice
    in the clock dialog. sent(what) notes each key."""
    read_until(fd, b"any key")
    settle(fd, gap)
    os.write(fd, b" ")
    sent("start-up: any key")
    if read_until_any(fd, [b"H E L P", b"GMT OK"])[0] == b"H E L P":
        settle(fd, gap)
        os.write(fd, b"\x1b")
        sent("start-up: help closed (Escape)")
        read_until(fd, b"GMT OK")
    settle(fd, gap)
    os.write(fd, b"\r")
    sent("start-up: clock dialog")
    settle(fd, gap)
    os.write(fd, b"\r")
    sent("start-up: logging screen")
    settle(fd, max(gap, 0.2))


def pass_start_up(fd):
    start_up_keys(fd, lambda what: None, 0.03)


# ---- write counts under strace ----

LINE = re.compile(r"^(\w+)\((\d+)?(.*)\)\s+=\s+(-?\d+)")
WAITS = ("poll", "ppoll", "pselect6", "select", "epoll_wait")


def is_short(line):
    """A wait of at most the key decoder's 200 ms for the rest of a key."""
    m = re.search(r"tv_sec=(\d+), tv_nsec=(\d+)", line)
    return m is not None and int(m.group(1)) == 0 and int(m.group(2)) <= 200000000


def is_look(call, line):
    """A wait with no time at all: a look at the input, not a wake-up."""
    if call in ("poll", "epoll_wait"):
        return re.search(r",\s*0\)\s+=", line) is not None
    return "tv_sec=0, tv_nsec=0}" in line or "tv_sec=0, tv_usec=0}" in line


def count_writes(pdlog, contest, where, term, cycles, strace):
    run = fresh_copy(contest, where, "strace")
    trace = os.path.join(where, "trace.txt")
    argv = [strace, "-o", trace, "-qq", "-s", "0", "-e", "signal=none",
            "-e", "trace=read,write,poll,ppoll,pselect6,select,epoll_wait,nanosleep,clock_nanosleep",
            ] + command(pdlog)
    pid, fd, _ = spawn(argv, run, term)
    keys = []
    start_up_keys(fd, keys.append, 0.3)
    for _ in range(cycles):
        for what, k in CYCLE:
            os.write(fd, k.encode())
            keys.append(what)
            settle(fd, 0.1)
    stop(pid, fd)

    # Walk the trace: a read of standard input opens the window of the next
    # key; writes to standard output count for it until a wait ends by its
    # time-out (a clock wake-up: what follows is not the key's), but for a
    # short wait before its first write (a lone Escape's time-out).
    per_key = []
    current = None
    with open(trace, errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if not m:
                continue
            call, first, _, result = m.group(1), m.group(2), m.group(3), int(m.group(4))
            if call == "read" and first == "0" and result > 0:
                current = [0, 0]
                per_key.append(current)
            elif call == "write" and first == "1" and current is not None and result > 0:
                current[0] += 1
                current[1] += result
            elif call in WAITS and result == 0 and not is_look(call, line):
                if current is not None and current[0] == 0 and is_short(line):
                    continue
                current = None
    if len(per_key) != len(keys):
        print("note: %d keys sent, %d reads of them seen" % (len(keys), len(per_key)), file=sys.stderr)
    by_kind = {}
    for what, (writes, nbytes) in zip(keys, per_key):
        by_kind.setdefault(what, []).append((writes, nbytes))
    return by_kind


# ---- timings without strace ----

def key_timings(argv, cwd, term, keys_list, start_up):
    pid, fd, _ = spawn(argv, cwd, term)
    if start_up:
        pass_start_up(fd)
    else:
        time.sleep(0.2)
        settle(fd, 0.1)
    times = []
    for what, k in keys_list:
        t0 = time.perf_counter()
        os.write(fd, k.encode())
        chunks = read_burst(fd, 1.0, 0.01)
        if chunks:
            times.append((what, (chunks[-1][0] - t0) * 1000))
        settle(fd, 0.02)
    return pid, fd, times


def schedstat_ns(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


def status_fields(pid):
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            k, _, v = line.partition(":")
            out[k] = v.strip()
    return out


def idle(pid, fd, seconds):
    settle(fd, 1.0)
    s0, st0 = schedstat_ns(pid), status_fields(pid)
    t0 = time.perf_counter()
    nbytes = 0
    end = t0 + seconds
    while True:
        left = end - time.perf_counter()
        if left <= 0:
            break
        r, _, _ = select.select([fd], [], [], left)
        if r:
            nbytes += len(os.read(fd, 65536))
    elapsed = time.perf_counter() - t0
    s1, st1 = schedstat_ns(pid), status_fields(pid)
    wakes = (int(st1["voluntary_ctxt_switches"]) - int(st0["voluntary_ctxt_switches"]) +
             int(st1["nonvoluntary_ctxt_switches"]) - int(st0["nonvoluntary_ctxt_switches"]))
    return {
        "wakes": wakes / elapsed,
        "cpu": (s1 - s0) / 1e9 / elapsed * 100,
        "bytes": nbytes / elapsed,
        "rss": st1.get("VmRSS", "?"),
    }


def launches(pdlog, contest, where, term, count):
    first, logged = [], []
    for i in range(count):
        run = fresh_copy(contest, where, "launch")
        pid, fd, t0 = spawn(list(command_of(pdlog)), run, term)
        # The last byte of the first screen: its burst may go on after the text.
        _, seen = read_until(fd, b"any key")
        first.append(((settle(fd, 0.05) or seen) - t0) * 1000)
        t1 = time.perf_counter()
        os.write(fd, b" ")
        _, seen = read_until_any(fd, [b"H E L P", b"GMT OK"])
        logged.append(((settle(fd, 0.05) or seen) - t1) * 1000)
        stop(pid, fd)
    return first, logged


def fmt(xs, f="%.2f"):
    return f % statistics.median(xs) if xs else "-"


def measure(pdlog, contest, where, args):
    """The figures of one binary but the launch ones, as (row, text) pairs."""
    rows = []
    if args.strace:
        counts = count_writes(pdlog, contest, where, args.term, args.cycles, args.strace)
        for kind in ORDER + sorted(k for k in counts if k not in ORDER):
            if kind not in counts:
                continue
            w = [a for a, _ in counts[kind]]
            b = [c for _, c in counts[kind]]
            rows.append(("writes, bytes per key: " + kind, "%s, %s (max %d, %d)"
                         % (fmt(w, "%g"), fmt(b, "%g"), max(w), max(b))))
    run = fresh_copy(contest, where, "timing")
    pid, fd, timed = key_timings(command(pdlog), run, args.term, CYCLE * args.cycles, True)
    times = [t for _, t in timed]
    rows.append(("key to screen settled, median / max", "%s / %.2f ms" % (fmt(times), max(times))))
    for kind in (LETTER, LISTED):
        t = [x for what, x in timed if what == kind]
        rows.append(("  the same, " + kind, "%s / %.2f ms" % (fmt(t), max(t))))
    slow = sorted(timed, key=lambda wt: -wt[1])[:3]
    rows.append(("  the slowest keys", ", ".join("%s %.2f ms" % (w, t) for w, t in slow)))
    result = idle(pid, fd, args.idle)
    stop(pid, fd)
    rows.append(("idle wake-ups per second (%g s, clock running)" % args.idle, "%.1f" % result["wakes"]))
    rows.append(("idle CPU", "%.3f %%" % result["cpu"]))
    rows.append(("idle bytes to the terminal per second", "%.1f" % result["bytes"]))
    rows.append(("resident memory", result["rss"]))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--pdlog", action="append",
                    help="a pdlog binary, as PATH or NAME=PATH; twice or more to compare "
                         "(launches interleaved); default build/pdlog")
    ap.add_argument("--fixture", default=os.path.join(ROOT, "build", "tests", "pdlog_fixture"))
    ap.add_argument("--term", default="xterm-256color")
    ap.add_argument("--cycles", type=int, default=20, help="key cycles of %d keys" % len(CYCLE))
    ap.add_argument("--launches", type=int, default=21)
    ap.add_argument("--idle", type=float, default=10.0)
    ap.add_argument("--strace", default=shutil.which("strace"))
    ap.add_argument("--args", default="", help='pdlog options, e.g. "--scp off"')
    ap.add_argument("--launch-only", action="store_true", help="only the launch figures")
    args = ap.parse_args()
    EXTRA.extend(args.args.split())
    binaries = []
    for given in args.pdlog or [os.path.join(ROOT, "build", "pdlog")]:
        name, _, path = given.rpartition("=")
        binaries.append((name or os.path.basename(path), os.path.abspath(path)))

    where = tempfile.mkdtemp(prefix="pdlog-probe-")
    try:
        contest = make_contest(os.path.abspath(args.fixture), where)
        columns = [[] if args.launch_only else measure(path, contest, where, args)
                   for _, path in binaries]

        etimes = [0.0]
        if not args.launch_only:
            echo = ["sh", "-c", "stty raw -echo; echo ready; exec cat"]
            pid, fd, etimed = key_timings(echo, where, args.term,
                                          [("x", "x")] * len(CYCLE * args.cycles), False)
            stop(pid, fd)
            etimes = [t for _, t in etimed]
        floor = []
        first = [[] for _ in binaries]
        logged = [[] for _ in binaries]
        for _ in range(args.launches):
            kept = []
            pid, fd, t0 = spawn(["/bin/echo", "any key"], where, args.term, kept)
            _, seen = read_until(fd, b"any key")
            floor.append((seen - t0) * 1000)
            os.waitpid(pid, 0)
            os.close(fd)
            os.close(kept[0])
            for i, (_, path) in enumerate(binaries):
                f, l = launches(path, contest, where, args.term, 1)
                first[i] += f
                logged[i] += l
        for i, column in enumerate(columns):
            column.append(("launch to first screen, median of %d" % args.launches, "%s ms" % fmt(first[i])))
            column.append(("the key after it to the next screen (log loaded), median",
                           "%s ms" % fmt(logged[i])))

        print("TERM=%s, %d keys per key run, %d launches, fixture: 1799 QSOs, 6000 stations, "
              "the shipped prefix table%s" % (args.term, len(CYCLE * args.cycles), args.launches,
                                              ", pdlog " + args.args if args.args else ""))
        print()
        print("| figure | " + " | ".join(name for name, _ in binaries) + " |")
        print("|---|" + "---|" * len(binaries))
        # Rows by label: a build may have a row the other lacks.
        labels = []
        for column in columns:
            at = 0
            for label, _ in column:
                if label in labels:
                    at = labels.index(label) + 1
                else:
                    labels.insert(at, label)
                    at += 1
        for label in labels:
            cells = [dict(c).get(label, "-") for c in columns]
            print("| %s | %s |" % (label, " | ".join(cells)))
        if not args.launch_only:
            print("| echo program on the same pty, median / max | %s / %.2f ms |"
                  % (fmt(etimes), max(etimes)) + " |" * (len(binaries) - 1))
        print("| launch of /bin/echo on the same pty, median | %s ms |" % fmt(floor)
              + " |" * (len(binaries) - 1))
    finally:
        shutil.rmtree(where, ignore_errors=True)


if __name__ == "__main__":
    main()
