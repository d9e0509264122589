"""A private X display under Xvfb, the desktop game on it, and its window read back as the
320 x 200 picture the game drew."""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN_WIDTH = 320
SCREEN_HEIGHT = 200


class TestFailure(Exception):
    """What went wrong, in words for the test log."""


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


# Seconds that a wait for something that must come allows: only a guard against a hang, far
# longer than anything takes on a loaded machine.
HANG_GUARD = 60


def wait_until(condition, what, timeout=HANG_GUARD):
    """Returns the first true value of `condition()`, polled until `timeout` s; fails with
    "`what` within TIMEOUT s" after that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"{what} within {timeout} s")
        time.sleep(0.1)


def run_script(description, body, options, scratch_prefix):
    """The life of an end-to-end script: the command line (each of `options`, a name or a
    (name, argparse keywords) pair, is required unless its keywords say otherwise; --output is
    the folder for logs and pictures, made anew), a scratch folder that is removed at the
    end, and body(arguments, scratch) run in between. Returns the exit status: 1 after a failure,
    printed as "FAILED: ..." on standard error."""
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    for option in ("output", *options):
        name, keywords = (option, {}) if isinstance(option, str) else option
        parser.add_argument(f"--{name}", **{"required": "default" not in keywords, **keywords})
    arguments = parser.parse_args()
    shutil.rmtree(arguments.output, ignore_errors=True)  # what an earlier run left
    os.makedirs(arguments.output)
    scratch = tempfile.mkdtemp(prefix=scratch_prefix)
    try:
        body(arguments, scratch)
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


class Picture:
    """A 320 x 200 picture as one (red, green, blue) triple per pixel, row by row."""

    def __init__(self, pixels):
        if len(pixels) != SCREEN_WIDTH * SCREEN_HEIGHT:
            raise TestFailure(f"a picture of {len(pixels)} pixels")
        self.pixels = pixels

    def differences(self, other, ignored=()):
        """The (x, y) of every pixel that differs from `other`, outside the `ignored` boxes
        (x0, y0, x1, y1), inclusive."""
        found = []
        for index, (mine, theirs) in enumerate(zip(self.pixels, other.pixels)):
            if mine == theirs:
                continue
            x, y = index % SCREEN_WIDTH, index // SCREEN_WIDTH
            if not any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in ignored):
                found.append((x, y))
        return found

    def write_png(self, path):
        """Writes the picture as an 8-bit RGB PNG, for a person to look at."""
        rows = b"".join(b"\0" + bytes(c for pixel in self.pixels[y * SCREEN_WIDTH:(y + 1) *
                                                                SCREEN_WIDTH] for c in pixel)
                        for y in range(SCREEN_HEIGHT))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", SCREEN_WIDTH, SCREEN_HEIGHT, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def read_png_palette(path):
    """The PLTE chunk of a palette PNG as a list of (red, green, blue)."""
    with open(path, "rb") as source:
        data = source.read()
    position = 8
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        if kind == b"PLTE":
            body = data[position + 8:position + 8 + length]
            return [tuple(body[i:i + 3]) for i in range(0, length - 2, 3)]
        position += 12 + length
    raise TestFailure(f"{path} has no palette")


def picture_from_dump(path, palette):
    """The picture of a headless dump: 64,000 palette indices, row by row."""
    with open(path, "rb") as source:
        indices = source.read()
    return Picture([palette[index] for index in indices])


def _channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift


class WindowImage:
    """A window captured by xwd (a ZPixmap of 24 or 32 bits per pixel in a TrueColor visual)."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, _, pixmap_format, _, self.width, self.height = fields[:6]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        self.masks = fields[14:17]
        colour_count = fields[19]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise TestFailure(f"an xwd image of format {pixmap_format}, {bits_per_pixel} bits")
        self.bytes_per_pixel = bits_per_pixel // 8
        self.byte_order = "big" if byte_order else "little"
        self.data = memoryview(data)[header_size + 12 * colour_count:]

    def colour(self, x, y):
        offset = y * self.bytes_per_line + x * self.bytes_per_pixel
        value = int.from_bytes(self.data[offset:offset + self.bytes_per_pixel], self.byte_order)
        return tuple(_channel(value, mask) for mask in self.masks)

    def picture_area(self):
        """Where the game shows its picture: the largest 4:3 area that fits, centred."""
        if self.width * 3 >= self.height * 4:
            width, height = self.height * 4 // 3, self.height
        else:
            width, height = self.width, self.width * 3 // 4
        return (self.width - width) // 2, (self.height - height) // 2, width, height

    def picture(self):
        """The 320 x 200 picture: for each screen pixel, the middle of the window pixels that
        nearest-neighbour scaling gives it."""
        left, top, width, height = self.picture_area()
        columns = _middles(width, SCREEN_WIDTH)
        rows = _middles(height, SCREEN_HEIGHT)
        return Picture([self.colour(left + x, top + y) for y in rows for x in columns])

    def coloured_border_pixel(self):
        """A window pixel outside the picture that is not black, or None."""
        left, top, width, height = self.picture_area()
        for y in range(self.height):
            inside_rows = top <= y < top + height
            columns = [*range(left), *range(left + width, self.width)] if inside_rows \
                else range(self.width)
            for x in columns:
                if self.colour(x, y) != (0, 0, 0):
                    return x, y
        return None


def _middles(size, count):
    """For each of `count` source pixels stretched over `size` window pixels (window pixel i
    showing source i * count // size), the middle window pixel showing it."""
    runs = [[] for _ in range(count)]
    for i in range(size):
        runs[i * count // size].append(i)
    if not all(runs):
        raise TestFailure(f"a picture of {size} pixels cannot show {count}")
    return [run[len(run) // 2] for run in runs]


class _ClientMessage(ctypes.Structure):
    """XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def _close_request(display_name, window):
    """Asks `window` to close as a window manager does when its close button is clicked: the
    WM_DELETE_WINDOW message of the WM_PROTOCOLS it takes part in."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise TestFailure(f"cannot open display {display_name}")
    message = _ClientMessage(type=33, send_event=1, display=display, window=window, format=32)
    message.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    message.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    sent = xlib.XSendEvent(display, window, 0, 0, ctypes.byref(message))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)
    if not sent:
        raise TestFailure("the close request could not be sent")


def _read_line(fd, timeout):
    """A line from a pipe, without its end; what came before the time-out or the pipe's end."""
    deadline = time.monotonic() + timeout
    line = b""
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(fd, 16) if ready else b""
        if not chunk:
            break
        line += chunk
    return line.decode().strip()


class XSession:
    """Xvfb on a free display, closed with everything started on it."""

    def __init__(self, log_folder, geometry="1280x1024x24"):
        self.log_folder = log_folder
        self.geometry = geometry
        self.processes = []

    def __enter__(self):
        # The server writes its display number, then a line end: it dies if the pipe is closed
        # before the line end. -noreset keeps it from starting over (and writing again)
        # whenever its last client leaves.
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.log_folder, "xvfb.log"), "wb")
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.geometry, "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_end,), stdout=log, stderr=log)
        self.processes.append(server)
        os.close(write_end)
        number = _read_line(read_end, timeout=HANG_GUARD)
        os.close(read_end)
        if not number:
            self.__exit__(None, None, None)
            raise TestFailure("Xvfb did not start: see xvfb.log")
        # The game keeps its window's state in a configuration folder of the session's own,
        # never in the tester's.
        self.config_home = tempfile.mkdtemp(prefix="stakblok-config-")
        self.environment = dict(os.environ, DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy",
                                XDG_CONFIG_HOME=self.config_home)
        return self

    def __exit__(self, *_):
        if hasattr(self, "config_home"):
            shutil.rmtree(self.config_home, ignore_errors=True)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def start(self, command, folder, name, extra_environment=None, output=None):
        """Starts a program in `folder` on the display, with `extra_environment`, its output to
        `output` (a file or descriptor) or else to NAME.log."""
        if output is None:
            output = open(os.path.join(self.log_folder, f"{name}.log"), "ab")
        process = subprocess.Popen(command, cwd=folder,
                                   env=dict(self.environment, **(extra_environment or {})),
                                   stdout=output, stderr=output)
        self.processes.append(process)
        return process

    def run(self, *arguments, timeout=HANG_GUARD):
        result = subprocess.run(arguments, env=self.environment, capture_output=True,
                                timeout=timeout)
        if result.returncode != 0:
            raise TestFailure(f"{' '.join(arguments)}: {result.stderr.decode().strip()}")
        return result.stdout

    def find_window(self, process, name="Stakblok", timeout=HANG_GUARD):
        """The id of the window called `name`, once it is mapped; focused for the keyboard."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if process.poll() is not None:
                raise TestFailure(f"the program ended with status {process.returncode} "
                                  "before its window appeared")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                   env=self.environment, capture_output=True)
            ids = found.stdout.split()
            if ids:
                window = ids[0].decode()
                self.run("xdotool", "windowfocus", "--sync", window)
                return window
            time.sleep(0.1)
        raise TestFailure(f"no window called {name} within {timeout} s")

    def press(self, *keys):
        """Presses and releases each key in turn (X key names) on the focused window."""
        self.run("xdotool", "key", "--delay", "60", *keys)

    def close(self, window):
        """Closes the window as its close button would."""
        _close_request(self.environment["DISPLAY"], int(window))

    def capture(self, window):
        return WindowImage(self.run("xwd", "-id", window, "-silent"))

    def leave_verdict(self, window, verdict):
        """Presses Enter at the verdict, whose picture is `verdict`, until it goes: Enter counts
        only once the verdict tune has ended."""
        for _ in range(20):
            self.press("Return")
            time.sleep(1)
            if self.capture(window).picture().differences(verdict):
                return
        raise TestFailure("Enter at the verdict was never taken")
