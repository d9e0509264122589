"""What the Windows tests that make a Wine prefix of their own share: the prefix's files, the
end of its programs, and waiting on them."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import TestFailure  # noqa: E402


def windows_path_in(prefix, path):
    """The file in the Wine prefix for a C: path."""
    drive, rest = path.split(":", 1)
    if drive.upper() != "C":
        raise TestFailure(f"{path} is not on drive C:")
    return os.path.join(prefix, "drive_c", *[part for part in rest.split("\\") if part])


def stop_wine(prefix):
    """Ends the Wine server of the prefix, and with it every program left there."""
    if os.path.isdir(prefix):
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       capture_output=True, timeout=60)
