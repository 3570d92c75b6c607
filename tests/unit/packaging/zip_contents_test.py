#!/usr/bin/env python3
"""Makes the Windows ZIP with CPack from the build's install rules and checks what it holds.

    zip_contents_test.py CPACK BUILD_DIR VERSION

The ZIP must hold one folder, tessaly-VERSION-win32, with the three programs, README.txt and
LICENSE.txt and nothing else; both texts with CR LF line ends, README.txt the one written for
Windows users.
"""

import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

PROGRAMS = ["tessaly.exe", "tessaly-cli.exe", "tessaly-camsim.exe"]
TEXTS = ["README.txt", "LICENSE.txt"]


def crlf_problem(text):
    if not text:
        return "is empty"
    if b"\r\n" not in text:
        return "has no CR LF"
    bare = text.replace(b"\r\n", b"").count(b"\n")
    if bare:
        return f"has {bare} lines ending in LF alone"
    if not text.endswith(b"\r\n"):
        return "does not end with CR LF"
    return None


def main():
    cpack, build, version = sys.argv[1:4]
    folder = f"tessaly-{version}-win32"
    failures = []
    with tempfile.TemporaryDirectory(prefix="tessaly-zip.") as work:
        made = subprocess.run(
            [cpack, "--config", str(Path(build) / "CPackConfig.cmake"), "-G", "ZIP", "-B", work],
            capture_output=True, text=True)
        if made.returncode != 0:
            print(made.stdout + made.stderr)
            print("FAIL: cpack could not make the ZIP")
            return 1
        path = Path(work) / f"{folder}.zip"
        with zipfile.ZipFile(path) as archive:
            names = archive.namelist()
            print(f"{path.name}:")
            for name in names:
                print(f"  {name}")
            files = sorted(name for name in names if not name.endswith("/"))
            folders = {name for name in names if name.endswith("/")}
            expected = sorted(f"{folder}/{name}" for name in PROGRAMS + TEXTS)
            for name in sorted(set(files) - set(expected)):
                failures.append(f"holds {name}, which is not for Windows users")
            for name in sorted(set(expected) - set(files)):
                failures.append(f"lacks {name}")
            for name in sorted(folders - {f"{folder}/"}):
                failures.append(f"holds the folder {name}")
            for name in TEXTS:
                if f"{folder}/{name}" in files:
                    problem = crlf_problem(archive.read(f"{folder}/{name}"))
                    if problem:
                        failures.append(f"{name} {problem}")
            for name in PROGRAMS:
                if f"{folder}/{name}" in files and archive.read(f"{folder}/{name}")[:2] != b"MZ":
                    failures.append(f"{name} is not a Windows program")
            readme = f"{folder}/README.txt"
            if readme in files:
                heading = archive.read(readme).split(b"\r\n", 1)[0].decode("ascii", "replace")
                if heading != f"Tessaly {version} for Windows":
                    failures.append(f"README.txt starts with {heading!r}, not the Windows README")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
