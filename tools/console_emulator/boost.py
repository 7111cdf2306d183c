# SPDX-License-Identifier: MIT
"""Boost mode: the files of an entry list streamed back to back over one TCP
connection that the console opens for the purpose."""
import socket
import threading

from console import resolve

_CHUNK = 1024 * 1024
_ACCEPT_SECONDS = 30
_STALL_SECONDS = 120


def plan(console, entries):
    """(host path, size) of every file entry with data, in list order, or a
    text saying why the list is refused."""
    files = []
    folder = None
    for entry in entries:
        fields = entry.split(",")
        if fields[0] == "D" and len(fields) == 2:
            folder = console.host_path(fields[1])
            if folder is None:
                return "folder outside the drives: " + fields[1]
        elif fields[0] == "F" and len(fields) == 3 and folder is not None:
            if fields[1] in ("", ".", "..") or "\\" in fields[1] or "/" in fields[1]:
                return "bad file name: " + fields[1]
            try:
                size = int(fields[2])
            except ValueError:
                return "bad size: " + fields[2]
            if size > 0:
                files.append((resolve(folder, [fields[1]]), size))
        else:
            return "unrecognised entry: " + entry
    return files


def start(bind_host, peer_host, files, faults, log):
    """Listens on a free port of `bind_host`, streams to the first connection
    from `peer_host`, and returns the port."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind((bind_host, 0))
    server.listen(1)
    server.settimeout(_ACCEPT_SECONDS)
    thread = threading.Thread(target=_serve, args=(server, peer_host, files, faults, log),
                              daemon=True)
    thread.start()
    return server.getsockname()[1]


def _accept(server, peer_host):
    while True:
        conn, addr = server.accept()
        if addr[0] == peer_host:
            return conn
        conn.close()  # only the console's own client may collect the stream


def _serve(server, peer_host, files, faults, log):
    try:
        conn = _accept(server, peer_host)
    except OSError:
        log("BOOST no connection")
        return
    finally:
        server.close()
    sent = 0
    plain = not faults.active()
    try:
        for path, size in files:
            with open(path, "rb") as f:
                left = size
                if plain:
                    # The kernel moves the bytes: a console streams faster
                    # than Python copies.
                    sent_now = conn.sendfile(f, 0, size)
                    sent += sent_now
                    left -= sent_now
                    if left > 0:  # the file shrank: the announced size still comes
                        conn.sendall(bytes(left))
                        sent += left
                    continue
                while left > 0:
                    chunk = f.read(min(_CHUNK, left)) or bytes(min(_CHUNK, left))
                    chunk, fault = faults.cut(chunk, sent)
                    conn.sendall(chunk)
                    sent += len(chunk)
                    left -= len(chunk)
                    if fault == "stall":
                        conn.settimeout(_STALL_SECONDS)
                        while conn.recv(65536):
                            pass
                        return
                    if fault == "drop":
                        return
        if faults.boost_extra > 0:
            conn.sendall(bytes(faults.boost_extra))
            sent += faults.boost_extra
        log("BOOST sent %d" % sent)
    except OSError:
        log("BOOST aborted after %d" % sent)
    finally:
        conn.close()


def entry_count(arg):
    """The count of "START DOWNLOAD <n>", or None."""
    words = arg.split()
    if len(words) == 3 and words[0].upper() == "START" and words[1].upper() == "DOWNLOAD" \
            and words[2].isdigit() and int(words[2]) > 0:
        return int(words[2])
    return None

