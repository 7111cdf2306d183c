# SPDX-License-Identifier: MIT
"""Title and title ID from the certificate of an XBE file."""
import struct

_BASE_ADDRESS = 0x104
_CERTIFICATE_ADDRESS = 0x118
_TITLE_CHARS = 40


def read_title(path):
    """(title, title ID as eight upper-case hex digits), or None."""
    try:
        with open(path, "rb") as f:
            head = f.read(0x120)
            if len(head) < 0x11C or head[:4] != b"XBEH":
                return None
            base, = struct.unpack_from("<I", head, _BASE_ADDRESS)
            cert, = struct.unpack_from("<I", head, _CERTIFICATE_ADDRESS)
            if cert < base:
                return None
            f.seek(cert - base)
            block = f.read(12 + 2 * _TITLE_CHARS)
    except OSError:
        return None
    if len(block) < 12 + 2 * _TITLE_CHARS:
        return None
    title_id, = struct.unpack_from("<I", block, 8)
    title = block[12:].decode("utf-16-le", "replace").split("\0", 1)[0]
    return title, "%08X" % title_id
