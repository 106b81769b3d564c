#!/usr/bin/python3
"""Packs driver images into firmware files and volumes, and adds files to a flash image.

  ffspack.py file --guid G --name N (--depex G ... | --depex-true) --image X.efi -o X.ffs
  ffspack.py fv -o X.fv A.ffs [B.ffs ...]
  ffspack.py board --base CODE.fd -o board.fd A.ffs [B.ffs ...]
  ffspack.py layout CODE.fd
"""
from __future__ import annotations

import argparse
import os
import sys

from fwlib import depex, ffsfile, layout, patch, sections, volume

FILE_TYPES = {"driver": ffsfile.DRIVER}


def read(path: str) -> bytes:
    with open(path, "rb") as f:
        return f.read()


def write(path: str, data: bytes) -> None:
    # Write beside and rename, so a failed run never leaves a half-written output behind.
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def cmd_file(args: argparse.Namespace) -> None:
    body = sections.join([
        sections.build(sections.DXE_DEPEX, depex.encode([] if args.depex_true else args.depex)),
        sections.build(sections.PE32, read(args.image)),
        sections.user_interface(args.name),
    ])
    write(args.output, ffsfile.build(args.guid, FILE_TYPES[args.type], body))


def cmd_fv(args: argparse.Namespace) -> None:
    write(args.output, volume.build([read(p) for p in args.files]))


def cmd_board(args: argparse.Namespace) -> None:
    image, m = patch.add_files(read(args.base), [read(p) for p in args.files])
    write(args.output, image)
    print(f"{args.output}: compressed stream {m.stream_before:#x} -> {m.stream_after:#x} bytes, "
          f"DXE volume free {m.dxe_free_before:#x} -> {m.dxe_free_after:#x}, "
          f"outer volume free {m.outer_free_before:#x} -> {m.outer_free_after:#x}")


def cmd_layout(args: argparse.Namespace) -> None:
    print(layout.describe(layout.locate(read(args.image))))


def parse_args(argv: list[str] | None) -> argparse.Namespace:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    f = sub.add_parser("file", help="pack a driver image into a firmware file")
    f.add_argument("--guid", required=True)
    f.add_argument("--name", required=True)
    f.add_argument("--type", choices=sorted(FILE_TYPES), default="driver")
    deps = f.add_mutually_exclusive_group(required=True)
    deps.add_argument("--depex", action="append", metavar="GUID",
                      help="a protocol the driver needs; several are ANDed")
    deps.add_argument("--depex-true", action="store_true", help="the driver needs nothing")
    f.add_argument("--image", required=True)
    f.add_argument("-o", "--output", required=True)
    f.set_defaults(run=cmd_file)
    v = sub.add_parser("fv", help="wrap firmware files in a volume")
    v.add_argument("-o", "--output", required=True)
    v.add_argument("files", nargs="+")
    v.set_defaults(run=cmd_fv)
    b = sub.add_parser("board", help="add firmware files to a flash image's DXE volume")
    b.add_argument("--base", required=True)
    b.add_argument("-o", "--output", required=True)
    b.add_argument("files", nargs="+")
    b.set_defaults(run=cmd_board)
    lay = sub.add_parser("layout", help="print where a flash image keeps its DXE volume")
    lay.add_argument("image")
    lay.set_defaults(run=cmd_layout)
    return p.parse_args(argv)


def main(argv: list[str] | None = None) -> int:
    args = parse_args(argv)
    try:
        args.run(args)
    except (OSError, ValueError, patch.PatchError, layout.LayoutError) as e:
        print(f"ffspack: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
