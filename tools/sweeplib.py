"""What tools/sweep and tools/sweep-summary share: standard files that may be
closed (2>&-) or fail (a full disk), and the reading of a point's status, of
why it failed and of the program's warnings."""

import os
import signal
import sys

stdout_fault = None  # why standard output could not be written, once it failed


def keep_standard_files():
    """Opens /dev/null on a closed standard descriptor: the next file opened
    would take its number, and a child's messages would go into that file."""
    for descriptor in (0, 1, 2):
        try:
            os.fstat(descriptor)
        except OSError:
            os.open(os.devnull, os.O_RDWR)  # the lowest free number: this one
    if sys.stdout is None:
        sys.stdout = open(1, "w", encoding="utf-8", errors="backslashreplace", closefd=False)
    if sys.stderr is None:
        sys.stderr = open(2, "w", encoding="utf-8", errors="backslashreplace", closefd=False)


def say(text):
    """Prints a line of the report on standard output. One that cannot be
    written is remembered for stdout_failed, and the rest of the report goes
    to /dev/null, so that Python's last flush raises nothing."""
    global stdout_fault
    if stdout_fault is not None:
        return
    try:
        print(text, flush=True)
    except OSError as fault:
        stdout_fault = fault.strerror or str(fault)
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)


def stdout_failed(tool):
    """Says on standard error that the report was lost, if it was."""
    if stdout_fault is not None:
        print(f"{tool}: cannot write the report to standard output: {stdout_fault}", file=sys.stderr)
    return stdout_fault is not None


def status_text(status):
    """The status as the shell records it, with the signal that ended the
    program when it is 128 + a signal's number; "status unknown" for a status
    file that holds no number (it could not be written)."""
    if not status.isdigit():
        return "status unknown"
    try:
        return f"status {status}, killed by {signal.Signals(int(status) - 128).name}"
    except ValueError:
        return f"status {status}"


def failure(folder, status):
    """Why the point in folder failed, as both tools name it: its status and
    the program's message, or the cause of a status that was not written."""
    said = status_text(status)
    return f"{said}: {unknown_cause(folder) if said == 'status unknown' else last_message(folder)}"


def last_message(folder, sources=(("messages.txt", "argonmd:"), ("messages.txt", ""), ("console.txt", ""))):
    """The line that says why a point failed: its last argonmd: message, else
    the last line it wrote."""
    for name, prefix in sources:
        lines = [line for line in lines_of(folder / name) if line and line.startswith(prefix)]
        if lines:
            return lines[-1]
    return "no message"


def lines_of(path):
    """The lines of a point's text file, stripped; none where it cannot be read."""
    try:
        return [line.strip() for line in path.read_text(errors="replace").splitlines()]
    except OSError:
        return []


def unknown_cause(folder):
    """Why a point's status could not be written: the program's own message if
    it reached messages.txt (its prompts in console.txt say nothing), else a full
    file system if it is one."""
    said = last_message(folder, (("messages.txt", "argonmd:"),))
    if said != "no message":
        return said
    try:
        if os.statvfs(folder).f_bavail == 0:
            return "No space left on device"
    except OSError:
        pass
    return "its status file could not be written"


def point_messages(folder, start):
    """The lines of the point's messages.txt that begin with `start`, in the
    order written; none where the file cannot be read."""
    return [line for line in lines_of(folder / "messages.txt") if line.startswith(start)]


def point_warnings(folder):
    """The program's warnings in the point's messages.txt (a density typed in
    g/cm3, a time step too long)."""
    return point_messages(folder, "argonmd: warning:")
