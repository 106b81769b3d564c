#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Packs driver images into firmware files and volumes, and adds files to a flash image.

  ffspack.py file --guid G --name N (--depex G ... | --depex-true) --image X.efi -o X.ffs
  ffspack.py file --module X.json [--after FILE_GUID] --image X.efi -o X.ffs
  ffspack.py depex --module X.json -o X.depex
  ffspack.py inf --module X.json [--setup-table T.h] -o X.inf
  ffspack.py bundle --package PKG --setup-table T.h -o X-VERSION.tar.gz \
                    --module X.json X.efi X.ffs X.depex X.inf [--module Y.json Y.efi ...]
  ffspack.py symbols -o X-VERSION-symbols.tar.gz --module X.json X.debug X.map [--module ...]
  ffspack.py fv -o X.fv A.ffs [B.ffs ...]
  ffspack.py board --base CODE.fd -o board.fd A.ffs [B.ffs ...]
  ffspack.py layout CODE.fd
"""
from __future__ import annotations

import argparse
import os
import sys

from fwlib import (bundle, depex, ffsfile, inf, integration, layout, module, patch, sections,
                   volume)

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
    if args.module:
        if args.guid or args.name or args.depex or args.depex_true:
            raise ValueError("--module gives the GUID, the name and the dependencies")
        m = module.load(args.module)
        name, guid, kind, expression = (m.name, m.file_guid, module.file_type(m),
                                        module.dependency_expression(m))
        if args.after:
            # A flash that must start the module right after another file packs it so.
            expression = depex.encode_after(args.after)
    else:
        if not (args.guid and args.name and (args.depex or args.depex_true)):
            raise ValueError("give --module, or --guid, --name and --depex or --depex-true")
        name, guid, kind = args.name, args.guid, FILE_TYPES[args.type]
        expression = depex.encode([] if args.depex_true else args.depex)
    body = sections.join([
        sections.build(sections.DXE_DEPEX, expression),
        sections.build(sections.PE32, read(args.image)),
        sections.user_interface(name),
    ])
    write(args.output, ffsfile.build(guid, kind, body))


def cmd_depex(args: argparse.Namespace) -> None:
    write(args.output, module.dependency_expression(module.load(args.module)))


def cmd_inf(args: argparse.Namespace) -> None:
    m = module.load(args.module)
    write(args.output, inf.shipped(m, args.setup_table))
    for name, data in inf.uni_files(m).items():
        write(os.path.join(os.path.dirname(args.output), name), data)


def module_files(given: list[list[str]], exts: tuple[str, ...], what: str):
    """[(Module, {file name: bytes})] of each --module DESC FILES...: exactly one file of each
    extension, named after the module."""
    found = []
    for description, *paths in given:
        m = module.load(description)
        files = {os.path.basename(p): read(p) for p in paths}
        want = [f"{m.name}{ext}" for ext in exts]
        if sorted(files) != sorted(want):
            raise ValueError(f"{what} holds {', '.join(want)} for {m.name}; "
                             f"given {', '.join(sorted(files)) or 'nothing'}")
        found.append((m, files))
    if len({m.name for m, _ in found}) != len(found):
        raise ValueError(f"{what}: a module given twice")
    return found


def cmd_bundle(args: argparse.Namespace) -> None:
    modules = module_files(args.module, (".efi", ".ffs", ".depex", ".inf"), "a release")
    ffs = {f"{m.name}.ffs": files.pop(f"{m.name}.ffs") for m, files in modules}
    # Each module's folder holds its binaries and the UNI files its INF names.
    release = integration.package_files([(m, files | inf.uni_files(m)) for m, files in modules],
                                        args.package, args.setup_table)
    release.update(ffs)
    first = modules[0][0]  # the release is named after the first module, the driver
    write(args.output, bundle.build(f"{first.name}-{first.version}", release))


def cmd_symbols(args: argparse.Namespace) -> None:
    modules = module_files(args.module, (".debug", ".map"), "a symbols archive")
    files = {n: data for _, f in modules for n, data in f.items()}
    first = modules[0][0]
    write(args.output, bundle.build(f"{first.name}-{first.version}-symbols", files))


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
    f.add_argument("--module", help="the module description: GUID, name and dependencies")
    f.add_argument("--guid")
    f.add_argument("--name")
    f.add_argument("--type", choices=sorted(FILE_TYPES), default="driver")
    deps = f.add_mutually_exclusive_group()
    deps.add_argument("--depex", action="append", metavar="GUID",
                      help="a protocol the driver needs; several are ANDed")
    deps.add_argument("--depex-true", action="store_true", help="the driver needs nothing")
    f.add_argument("--after", metavar="FILE_GUID",
                   help="with --module: dispatch it right after this file instead")
    f.add_argument("--image", required=True)
    f.add_argument("-o", "--output", required=True)
    f.set_defaults(run=cmd_file)
    for command, run, what in [("depex", cmd_depex, "write the raw dependency expression"),
                               ("inf", cmd_inf, "write the binary-module INF, and beside it "
                                "the UNI files it names")]:
        c = sub.add_parser(command, help=what + " of a module description")
        c.add_argument("--module", required=True)
        if command == "inf":
            c.add_argument("--setup-table",
                           help="the driver's setup-item table, for a module that reads the "
                           "named PCDs")
        c.add_argument("-o", "--output", required=True)
        c.set_defaults(run=run)
    r = sub.add_parser("bundle", help="write the modules' reproducible release archive")
    r.add_argument("--module", required=True, action="append", nargs="+",
                   metavar=("DESC", "FILES"),
                   help="a module description and its .efi, .ffs, .depex and .inf; repeat for "
                   "each module, the driver first")
    r.add_argument("--package", required=True,
                   help="the EDK2 package folder the modules' binaries go into")
    r.add_argument("--setup-table", required=True, help="the driver's setup-item table")
    r.add_argument("-o", "--output", required=True)
    r.set_defaults(run=cmd_bundle)
    y = sub.add_parser("symbols", help="write the archive of the modules' symbol files and maps")
    y.add_argument("--module", required=True, action="append", nargs="+",
                   metavar=("DESC", "FILES"),
                   help="a module description and its .debug and .map; repeat for each module")
    y.add_argument("-o", "--output", required=True)
    y.set_defaults(run=cmd_symbols)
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
