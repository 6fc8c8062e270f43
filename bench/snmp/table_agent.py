"""A minimal SNMPv1/v2c agent on 127.0.0.1 that serves one synthetic table for the walk
benchmark: `count` values under 1.3.6.1.4.1.32473.2.1, half INTEGER (column 1), half
OCTET STRING (column 2). It answers GET, GET-NEXT and GET-BULK for any community.

Usage: table_agent.py PORT COUNT   (prints "ready" once it listens)
"""
import bisect
import socket
import sys

TABLE = (1, 3, 6, 1, 4, 1, 32473, 2, 1)


def length(n):
    if n < 0x80:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, content):
    return bytes([tag]) + length(len(content)) + content


def encode_oid(parts):
    body = bytearray([parts[0] * 40 + parts[1]])
    for part in parts[2:]:
        chunk = [part & 0x7F]
        part >>= 7
        while part:
            chunk.append(0x80 | (part & 0x7F))
            part >>= 7
        body.extend(reversed(chunk))
    return tlv(0x06, bytes(body))


def encode_int(value):
    return tlv(0x02, value.to_bytes(max(1, (value.bit_length() + 8) // 8), "big", signed=True))


def read_tlv(data, at):
    """Returns (tag, start of content, end of content)."""
    tag = data[at]
    n = data[at + 1]
    at += 2
    if n & 0x80:
        count = n & 0x7F
        n = int.from_bytes(data[at:at + count], "big")
        at += count
    return tag, at, at + n


def decode_oid(content):
    parts = [content[0] // 40, content[0] % 40]
    value = 0
    for byte in content[1:]:
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            parts.append(value)
            value = 0
    return tuple(parts)


def decode_int(content):
    return int.from_bytes(content, "big", signed=True)


def build_table(count):
    rows = (count + 1) // 2
    keys = []
    bindings = []
    for column in (1, 2):
        for row in range(1, rows + 1):
            if len(keys) == count:
                break
            name = TABLE + (column, row)
            value = encode_int(row) if column == 1 else tlv(0x04, b"row %d" % row)
            keys.append(name)
            bindings.append(tlv(0x30, encode_oid(name) + value))
    return keys, bindings


def answer(message, keys, bindings):
    _, at, end = read_tlv(message, 0)
    _, start, stop = read_tlv(message, at)
    version = decode_int(message[start:stop])
    _, start, community_end = read_tlv(message, stop)
    community = message[start:community_end]
    pdu_tag, at, _ = read_tlv(message, community_end)
    _, start, request_id_end = read_tlv(message, at)
    request_id = message[at:request_id_end]
    _, start, stop = read_tlv(message, request_id_end)
    non_repeaters = decode_int(message[start:stop])
    _, start, stop = read_tlv(message, stop)
    max_repetitions = decode_int(message[start:stop])
    _, list_start, _ = read_tlv(message, stop)
    _, binding_start, _ = read_tlv(message, list_start)
    _, start, stop = read_tlv(message, binding_start)
    name = decode_oid(message[start:stop])

    status = 0
    out = []
    if pdu_tag == 0xA0:
        at = bisect.bisect_left(keys, name)
        out.append(bindings[at] if at < len(keys) and keys[at] == name else tlv(0x30, encode_oid(name) + b"\x81\x00"))
    else:
        repetitions = max(1, max_repetitions) if pdu_tag == 0xA5 and non_repeaters == 0 else 1
        at = bisect.bisect_right(keys, name)
        out.extend(bindings[at:at + repetitions])
        if at + repetitions > len(keys):
            if version == 0:
                status = 2
                out = [tlv(0x30, encode_oid(name) + b"\x05\x00")]
            else:
                out.append(tlv(0x30, encode_oid(keys[-1] if keys else name) + b"\x82\x00"))
    pdu = request_id + encode_int(status) + encode_int(1 if status else 0) + tlv(0x30, b"".join(out))
    return tlv(0x30, encode_int(version) + tlv(0x04, community) + tlv(0xA2, pdu))


def main():
    port = int(sys.argv[1])
    keys, bindings = build_table(int(sys.argv[2]))
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    print("ready", flush=True)
    while True:
        message, sender = sock.recvfrom(65536)
        try:
            sock.sendto(answer(message, keys, bindings), sender)
        except (IndexError, ValueError):
            continue


if __name__ == "__main__":
    main()
