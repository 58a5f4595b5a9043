# SPDX-License-Identifier: MIT
"""Sets the times in an MSI's summary information (when it was created and
last saved), which wixl takes from the clock, to the given time, so that the
same package has the same bytes whenever it is built.

usage: msi_summary_times.py MSI SECONDS-SINCE-1970"""

import struct
import sys

import olefile

STREAM = "\x05SummaryInformation"
CREATED, LAST_SAVED = 12, 13
VT_FILETIME = 0x40
# A FILETIME counts tenths of microseconds from 1601.
SECONDS_1601_TO_1970 = 11644473600


def set_times(summary, filetime):
    """summary: the stream's bytes, an OLE property set of one section."""
    (section,) = struct.unpack_from("<I", summary, 44)
    (count,) = struct.unpack_from("<I", summary, section + 4)
    found = set()
    for index in range(count):
        pid, offset = struct.unpack_from("<II", summary, section + 8 + 8 * index)
        if pid in (CREATED, LAST_SAVED):
            (value_type,) = struct.unpack_from("<I", summary, section + offset)
            if value_type != VT_FILETIME:
                raise ValueError(f"property {pid} is of type {value_type:#x}, not a time")
            struct.pack_into("<Q", summary, section + offset + 4, filetime)
            found.add(pid)
    if found != {CREATED, LAST_SAVED}:
        raise ValueError("the summary information has no time of creation or of saving")


def main(msi, seconds):
    filetime = (int(seconds) + SECONDS_1601_TO_1970) * 10**7
    with olefile.OleFileIO(msi, write_mode=True) as package:
        summary = bytearray(package.openstream(STREAM).read())
        set_times(summary, filetime)
        package.write_stream(STREAM, bytes(summary))


if __name__ == "__main__":
    main(*sys.argv[1:])
