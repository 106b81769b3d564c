# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A loose firmware file written the way EDK2's GenFfs writes one, straight from the PI layout.

Deliberately independent of the packer: the header, the sections and the checksums are laid out
here by hand, so a slip in the packer cannot hide in both.
"""
import uuid

EFI_FV_FILETYPE_DRIVER = 0x07
FFS_ATTRIB_CHECKSUM = 0x40
# EFI_FILE_HEADER_CONSTRUCTION | EFI_FILE_HEADER_VALID | EFI_FILE_DATA_VALID, positive logic.
LOOSE_STATE = 0x07
EFI_SECTION_PE32 = 0x10
EFI_SECTION_USER_INTERFACE = 0x15
EFI_SECTION_DXE_DEPEX = 0x13
DEPEX_PUSH, DEPEX_AND, DEPEX_TRUE, DEPEX_END = 0x02, 0x03, 0x06, 0x08


def _section(kind, body):
    size = 4 + len(body)
    return size.to_bytes(3, "little") + bytes([kind]) + body


def _pad4(data):
    return data + bytes(-len(data) % 4)


def depex(protocols):
    if not protocols:
        return bytes([DEPEX_TRUE, DEPEX_END])  # what EDK2 writes for [Depex] TRUE
    code = b""
    for i, g in enumerate(protocols):
        code += bytes([DEPEX_PUSH]) + uuid.UUID(g).bytes_le
        if i:
            code += bytes([DEPEX_AND])
    return code + bytes([DEPEX_END])


def depex_order(opcode, file_guid):
    """BEFORE (0x00) or AFTER (0x01) a file, the sole opcode, then END."""
    return bytes([opcode]) + uuid.UUID(file_guid).bytes_le + bytes([DEPEX_END])


DEPEX_BEFORE, DEPEX_AFTER = 0x00, 0x01


def driver_file(file_guid, name, protocols, image):
    """DXE_DEPEX, PE32 and USER_INTERFACE sections, data checksum on, State 0x07. protocols is the
    list the expression ANDs, or the raw expression's bytes."""
    expression = protocols if isinstance(protocols, bytes) else depex(protocols)
    body = _pad4(_section(EFI_SECTION_DXE_DEPEX, expression))
    body = _pad4(body + _section(EFI_SECTION_PE32, image))
    body += _section(EFI_SECTION_USER_INTERFACE, (name + "\0").encode("utf-16-le"))
    size = 24 + len(body)
    header = bytearray(uuid.UUID(file_guid).bytes_le)
    header += bytes([0, 0, EFI_FV_FILETYPE_DRIVER, FFS_ATTRIB_CHECKSUM])
    header += size.to_bytes(3, "little") + bytes([0])
    header[16] = -sum(header) & 0xFF  # both checksum bytes and State count as zero here
    header[17] = -sum(body) & 0xFF
    header[23] = LOOSE_STATE
    return bytes(header) + body


def in_volume(loose):
    """The same file as an erase-polarity-1 volume holds it: the State bits inverted."""
    return loose[:23] + bytes([loose[23] ^ 0xFF]) + loose[24:]
