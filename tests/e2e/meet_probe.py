#!/usr/bin/env python3
"""Probes torvane-meet from a namespace of the test's own: random datagrams,
floods of registrations, code guessing and datagrams claiming to be a room's
member from another address, some with forged source addresses. It checks
that no source got more bytes back than it sent before its room was joined,
that nothing reached a room's members from a third address, and that the
server still answers afterwards. Prints one line of figures; exits 1 on a
breach.

usage: meet_probe.py MEET_IP MEET_PORT MEMBER_A MEMBER_B THIRD FRESH GUESSER SPOOF_PREFIX
"""
import os
import random
import select
import socket
import struct
import sys
import time

MAGIC = bytes([0x0F, 0xFE, ord("T"), ord("M")])
ALPHABET = "ACDEFGHJKLMNPQRTUVWXY"
REGISTER, JOIN, POLL, LEAVE, ROOM, PUNCH = 1, 2, 3, 4, 5, 6
WAITING, JOINED, NOROOM, FULL, BUSY = 1, 2, 3, 4, 5


def message(kind, code=b"\0" * 6, nonce=0, status=0, flags=0):
    return MAGIC + bytes([1, kind, status, flags]) + code + b"\0" * 12 + struct.pack(">I", nonce) + b"\0\0"


def read(data):
    if len(data) != 32 or data[:4] != MAGIC:
        return None
    return {"type": data[5], "status": data[6], "code": data[8:14], "nonce": struct.unpack(">I", data[26:30])[0]}


def sock(ip):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((ip, 0))
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
    return s


def ask(s, meet, data, deadline=5.0):
    s.sendto(data, meet)
    end = time.time() + deadline
    while time.time() < end:
        r, _, _ = select.select([s], [], [], end - time.time())
        if r:
            got, src = s.recvfrom(4096)
            if src == meet and read(got):
                return read(got)
    return None


def drain(s):
    """Bytes and datagrams waiting on a socket."""
    total = count = 0
    while select.select([s], [], [], 0)[0]:
        total += len(s.recv(65536))
        count += 1
    return total, count


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    s = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    s = (s >> 16) + (s & 0xFFFF)
    s += s >> 16
    return ~s & 0xFFFF


def forged(raw, src_ip, src_port, dst, payload):
    """A UDP datagram with a source address that is not ours."""
    udp_len = 8 + len(payload)
    ip_header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + udp_len, random.getrandbits(16), 0, 64,
                            socket.IPPROTO_UDP, 0, socket.inet_aton(src_ip), socket.inet_aton(dst[0]))
    udp = struct.pack("!HHHH", src_port, dst[1], udp_len, 0) + payload
    pseudo = socket.inet_aton(src_ip) + socket.inet_aton(dst[0]) + struct.pack("!BBH", 0, 17, udp_len)
    c = checksum(pseudo + udp) or 0xFFFF
    udp = udp[:6] + struct.pack("!H", c) + udp[8:]
    raw.sendto(ip_header + udp, dst)


def round_trips(a, b, via, count=200):
    """Median microseconds for a datagram from a to b and back, each leg sent
    to `via` (the meeting point relays; b's own address is the direct way)."""
    times = []
    back = via if via != b.getsockname() else a.getsockname()
    for i in range(count):
        t = time.perf_counter()
        a.sendto(b"\x00\x03ping", via)
        if not select.select([b], [], [], 2)[0]:
            continue
        b.recv(4096)
        b.sendto(b"\x00\x03pong", back)
        if not select.select([a], [], [], 2)[0]:
            continue
        a.recv(4096)
        times.append((time.perf_counter() - t) * 1e6)
    times.sort()
    return times[len(times) // 2] if times else -1


def main():
    meet_ip, meet_port, a_ip, b_ip, third_ip, fresh_ip, guesser_ip, spoof_prefix = sys.argv[1:9]
    meet = (meet_ip, int(meet_port))
    rng = random.Random(21)
    host, guest, third = sock(a_ip), sock(b_ip), sock(third_ip)
    breaches = []

    # A room with two proved members.
    room = ask(host, meet, message(REGISTER))
    code, nonce = room["code"], room["nonce"]
    ask(host, meet, message(POLL, code, nonce))
    joined = ask(guest, meet, message(JOIN, code))
    ask(guest, meet, message(POLL, code, nonce))
    if not joined or joined["status"] != JOINED:
        print("probe: could not set up a room:", joined)
        return 1
    relayed_us, direct_us = round_trips(host, guest, meet), round_trips(host, guest, guest.getsockname())
    sent_from_third = 0

    # 1. 100,000 random datagrams in about 10 s from the third address.
    start = time.time()
    for i in range(100000):
        kind = i % 4
        if kind == 0:
            data = os.urandom(rng.randrange(0, 1500))
        elif kind == 1:
            data = MAGIC + os.urandom(rng.randrange(0, 60))
        elif kind == 2:
            data = message(rng.randrange(0, 8), code, rng.getrandbits(32), rng.randrange(0, 7), rng.randrange(0, 2))
        else:
            data = os.urandom(rng.randrange(1, 200))
        third.sendto(data, meet)
        sent_from_third += len(data)
        if i % 1000 == 999:
            ahead = start + (i + 1) / 10000.0 - time.time()
            if ahead > 0:
                time.sleep(ahead)
    random_seconds = time.time() - start
    time.sleep(0.5)
    third_back, _ = drain(third)
    if third_back > sent_from_third:
        breaches.append("the third address got %d bytes for %d sent" % (third_back, sent_from_third))

    # 2. Claiming to be a member from another address: polls and leaves with
    # the room's code and secret, and game-like datagrams.
    for i in range(2000):
        third.sendto(message(POLL, code, nonce), meet)
        third.sendto(message(LEAVE, code, nonce), meet)
        third.sendto(bytes([0x00, 0x01]) + os.urandom(30), meet)
    time.sleep(0.5)
    a_got, a_count = drain(host)
    b_got, b_count = drain(guest)
    if a_count or b_count:
        breaches.append("members received %d and %d datagrams from a third address" % (a_count, b_count))
    drain(third)

    # 3. Forged sources: registrations from 5000 addresses, guesses from 2000.
    raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
    for i in range(5000):
        forged(raw, "%s.%d.%d" % (spoof_prefix, i // 250, i % 250 + 1), 1000 + i, meet, message(REGISTER))
    for i in range(2000):
        guess = "".join(rng.choice(ALPHABET) for _ in range(6)).encode()
        forged(raw, "%s.%d.%d" % (spoof_prefix, 100 + i // 250, i % 250 + 1), 2000 + i, meet, message(JOIN, guess))

    # 4. Code guessing from one address: wrong codes are answered ten times a minute.
    answered = 0
    guesser = sock(guesser_ip)
    for i in range(1000):
        guess = "".join(rng.choice(ALPHABET) for _ in range(6)).encode()
        guesser.sendto(message(JOIN, guess), meet)
        time.sleep(0.001)
    time.sleep(0.5)
    while select.select([guesser], [], [], 0)[0]:
        m = read(guesser.recv(4096))
        answered += bool(m and m["status"] == NOROOM)
    if answered > 10:
        breaches.append("%d wrong codes answered from one address" % answered)

    # 5. Registration flood from one address's ports: four rooms at most.
    opened = 0
    flooders = [sock(third_ip) for _ in range(40)]
    for s in flooders:
        s.sendto(message(REGISTER), meet)
    time.sleep(0.5)
    for s in flooders:
        while select.select([s], [], [], 0)[0]:
            m = read(s.recv(4096))
            opened += bool(m and m["status"] == WAITING)
    if opened > 4:
        breaches.append("%d rooms opened from one address" % opened)

    # The room still relays between its members, and a newcomer still gets a room.
    host.sendto(b"\x00\x02still here", meet)
    r, _, _ = select.select([guest], [], [], 5)
    if not r or guest.recv(4096) != b"\x00\x02still here":
        breaches.append("the room no longer relays between its members")
    fresh = ask(sock(fresh_ip), meet, message(REGISTER))
    if not fresh or fresh["status"] != WAITING:
        breaches.append("a newcomer got no room after the probes: %s" % fresh)

    print("probe: round trip between two members: %.0f us relayed, %.0f us direct" % (relayed_us, direct_us))
    print("probe: 100000 random datagrams in %.1f s, %d bytes back to the prober for %d sent; "
          "%d of 1000 wrong codes answered; %d of 40 registrations from one address opened; "
          "members got %d datagrams from a third address" % (random_seconds, third_back, sent_from_third,
                                                              answered, opened, a_count + b_count))
    for b in breaches:
        print("probe: BREACH:", b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
