# SPDX-License-Identifier: MIT
"""The console's answer to the discovery datagram "ping"."""
import socket
import threading

import wire


def start(host, port, answer, log, repeat=1):
    """Answers every "ping" arriving on host:port with `answer` (`repeat`
    times, as a console heard twice would), sent back to the sender only.
    Returns the bound port."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((host, port))
    threading.Thread(target=_serve, args=(sock, answer, log, repeat), daemon=True).start()
    return sock.getsockname()[1]


def _serve(sock, answer, log, repeat):
    while True:
        try:
            data, sender = sock.recvfrom(2048)
        except OSError:
            return
        if data.strip() == b"ping":
            log("UDP ping from %s" % sender[0])
            for _ in range(repeat):
                sock.sendto(wire.encode(answer), sender)
