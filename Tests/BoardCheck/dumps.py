# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Configuration-space dumps in `lspci -xxx`/`-xxxx` form, written from register values."""

CLASS_CODE = 0x0A  # subclass, then base class
HEADER_TYPE = 0x0E
# Class codes (base class, subclass).
PCI_BRIDGE = 0x0604
ISA_BRIDGE = 0x0601
OTHER_BRIDGE = 0x0680
OTHER_MEMORY_CONTROLLER = 0x0580  # where a PMC often sits
RAM_CONTROLLER = 0x0500
OTHER_PERIPHERAL = 0x0880
SMBUS = 0x0C05
ETHERNET = 0x0200
SATA = 0x0106
VGA = 0x0300


class Function:
    """One function's configuration space: every byte 0 unless set."""

    def __init__(self, bus, device, function, vendor_device, size=256, title="Device",
                 class_code=0x0000):
        self.location = (bus, device, function)
        self.bytes = bytearray(size)
        self.title = title
        self.set(0x00, 4, vendor_device & 0xFFFF | (vendor_device >> 16) << 16)
        self.set(CLASS_CODE, 2, class_code)

    def set(self, register, width, value):
        self.bytes[register:register + width] = value.to_bytes(width, "little")
        return self

    def bridge(self, secondary, subordinate):
        """A PCI-to-PCI bridge (class 0604, header type 1) over buses secondary-subordinate."""
        return (self.set(CLASS_CODE, 2, PCI_BRIDGE).set(HEADER_TYPE, 1, 0x01)
                .set(0x19, 1, secondary).set(0x1A, 1, subordinate))

    def memory_bar64(self, base):
        return self.set(0x10, 4, (base & 0xFFFFFFF0) | 0x4).set(0x14, 4, base >> 32)

    def text(self, domain=None):
        bus, device, function = self.location
        prefix = f"{domain:04x}:" if domain is not None else ""
        lines = [f"{prefix}{bus:02x}:{device:02x}.{function:x} {self.title}"]
        width = 3 if len(self.bytes) > 256 else 2
        for at in range(0, len(self.bytes), 16):
            row = " ".join(f"{b:02x}" for b in self.bytes[at:at + 16])
            lines.append(f"{at:0{width}x}: {row}")
        return "\n".join(lines) + "\n"


def dump(functions, domain=None):
    return "\n".join(f.text(domain) for f in functions) + "\n"


def tokens(values, names=None):
    """A token file: one `token = value` line per entry, hex."""
    lines = ["# token values"]
    for token, value in values.items():
        lines.append(f"{(names or {}).get(token, token)} = 0x{value:X}")
    return "\n".join(lines) + "\n"
