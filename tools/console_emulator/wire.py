# SPDX-License-Identifier: MIT
"""Windows-1252 on the wire, losslessly.

The console speaks single-byte Windows-1252. The five bytes that code page
leaves undefined travel as the C1 characters of the same value, so any byte
string survives a decode and encode unchanged.
"""
import codecs

_UNDEFINED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def _passthrough(err):
    if isinstance(err, UnicodeDecodeError):
        return chr(err.object[err.start]), err.start + 1
    if isinstance(err, UnicodeEncodeError):
        ch = err.object[err.start]
        if ord(ch) in _UNDEFINED:
            return bytes([ord(ch)]), err.start + 1
        return b"?", err.start + 1
    raise err


codecs.register_error("tolvar-cp1252", _passthrough)


def decode(data):
    return bytes(data).decode("cp1252", "tolvar-cp1252")


def encode(text):
    return text.encode("cp1252", "tolvar-cp1252")
