# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""GUIDs as text and as the 16 bytes firmware stores (first three fields little-endian)."""
from __future__ import annotations

import uuid

FFS2_FILE_SYSTEM = "8C8CE578-8A3D-4F1C-9935-896185C32DD3"
FFS3_FILE_SYSTEM = "5473C07A-3DCB-4DCA-BD6F-1E9689E7349A"
LZMA_SECTION = "EE4E5898-3914-4259-9D6E-DC7BD79403CF"


def to_bytes(text: str) -> bytes:
    """Parses 8-4-4-4-12 text (braces allowed); raises ValueError on anything else."""
    raw = text.strip().strip("{}")
    parts = raw.split("-")
    if [len(p) for p in parts] != [8, 4, 4, 4, 12]:
        raise ValueError(f"not a GUID: {text!r}")
    return uuid.UUID(raw).bytes_le


def to_text(data: bytes) -> str:
    return str(uuid.UUID(bytes_le=bytes(data[:16]))).upper()
