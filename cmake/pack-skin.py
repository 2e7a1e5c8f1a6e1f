#!/usr/bin/env python3
"""Packs the skin files into a ZIP archive whose bytes depend only on the files' names, contents
and the one date given: every entry carries that date, no owner, no access or change time."""
import os
import sys
import time
import zipfile

# The earliest date a ZIP entry can hold (DOS time): 1980-01-01 00:00:00 UTC.
EARLIEST_ZIP_TIME = 315532800


def pack(epoch, output, folder, names):
    # DOS time has no zone: write the moment as UTC, whatever zone the build machine is in.
    stamp = time.gmtime(max(epoch, EARLIEST_ZIP_TIME))[:6]
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in names:
            with open(os.path.join(folder, name), "rb") as source:
                data = source.read()
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, for the permission bits below
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, data)
    # A failed run leaves no archive that looks complete.
    os.replace(partial, output)


def main(argv):
    if len(argv) < 5:
        sys.stderr.write("usage: pack-skin.py EPOCH OUTPUT FOLDER NAME...\n")
        return 2
    pack(int(argv[1]), argv[2], argv[3], argv[4:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
