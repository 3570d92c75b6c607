#!/usr/bin/env python3
"""tessaly-cli's password prompts on a real terminal (a pseudo-terminal): nothing typed is echoed,
the core limit is 0 while a password waits, and Ctrl-C or SIGTERM at the prompt gives the
terminal its echo back and ends the program by that signal."""

import os
import pty
import select
import signal
import subprocess
import sys
import termios
import time

CLI = sys.argv[1]
MAC = "02-54-53-00-00-01"


def start(master, slave, args):
    # In a network namespace of its own with only loopback: after the password the program finds
    # no adapter and stops, so no search ever leaves this machine. unshare execs the program, so
    # the process signalled below is tessaly-cli itself.
    return subprocess.Popen(["unshare", "-rn", CLI, "set", MAC, "--config",
                             "/nonexistent/tessaly.ini"] + args,
                            stdin=slave, stdout=slave, stderr=slave, start_new_session=True)


def read_until(master, text, seconds=10):
    seen = b""
    deadline = time.monotonic() + seconds
    while text not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise AssertionError(f"no {text!r} on the terminal, only {seen!r}")
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            try:
                seen += os.read(master, 4096)
            except OSError:
                break
    return seen


def echo_on(slave):
    return bool(termios.tcgetattr(slave)[3] & termios.ECHO)


def core_limit(pid):
    with open(f"/proc/{pid}/limits") as limits:
        for line in limits:
            if line.startswith("Max core file size"):
                return line.split()[4]
    return None


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


# An interrupted prompt: the echo comes back, the program dies by the signal.
for sig in (signal.SIGINT, signal.SIGTERM):
    master, slave = pty.openpty()
    check(echo_on(slave), "the terminal echoes to begin with")
    cli = start(master, slave, ["--password", "new-admin-password"])
    read_until(master, b"new-admin-password: ")
    time.sleep(0.2)
    check(not echo_on(slave), f"{sig.name}: echo is off at the prompt")
    check(core_limit(cli.pid) == "0", f"{sig.name}: core limit is 0 while a password is read")
    cli.send_signal(sig)
    status = cli.wait(10)
    check(status == -sig, f"{sig.name}: ended by the signal (status {status})")
    check(echo_on(slave), f"{sig.name}: echo is back after the signal")
    os.close(master)
    os.close(slave)

# --password-stdin at a terminal reads without echo, then goes on (and stops: no adapter).
master, slave = pty.openpty()
cli = start(master, slave, ["--password-stdin", "new-admin-password"])
read_until(master, b"new-admin-password: ")
time.sleep(0.2)
check(not echo_on(slave), "--password-stdin at a terminal: echo is off")
os.write(master, b"s3cretpw\n")
cli.wait(20)
rest = b""
while True:
    ready, _, _ = select.select([master], [], [], 0.5)
    if not ready:
        break
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    rest += chunk
check(b"s3cretpw" not in rest, f"the password typed is not echoed: {rest!r}")
check(echo_on(slave), "echo is back after --password-stdin")
check(b"no usable network adapter" in rest, f"it stopped for want of an adapter: {rest!r}")
os.close(master)
os.close(slave)

sys.exit(1 if failures else 0)
