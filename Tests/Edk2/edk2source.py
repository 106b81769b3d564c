# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""EDK2 2022.11 from Debian's source package, in the build tree, with its BaseTools built: made
once, then reused by every edk2-labelled test (a stamp file says it is complete).

apt runs with a state folder of its own (build/edk2/apt), whose source list is the system's own
archives with deb-src in place of deb, so nothing outside the build tree changes and no root is
needed. Debian's patches are applied but one, which makes OVMF's shell need the secure-boot
library and so stops a plain OvmfPkgX64 build (Debian builds with SECURE_BOOT_ENABLE).

  edk2source.py    # makes it, or says it is there
"""
from __future__ import annotations

import glob
import os
import shutil
import subprocess
import sys

BUILD_DIR = os.environ.get("BUILD_DIR", "")
ROOT = os.path.join(BUILD_DIR, "edk2")
SOURCE = os.path.join(ROOT, "src")
STAMP = os.path.join(ROOT, "src.complete")
APT = os.path.join(ROOT, "apt")
VERSION = "2022.11"
LEFT_OUT_PATCH = "Disable-the-Shell-when-SecureBoot-is-enabled.patch"
PYTHON = "/usr/bin/python3"
# What only these tests need: BaseTools' compilers, OVMF's assembler and ACPI compiler, ECC's
# parser runtime, PatchCheck's git.
PACKAGES = ["dpkg-dev", "gcc", "g++", "make", "uuid-dev", "nasm", "acpica-tools",
            "python3-antlr4", "git"]


class SetupError(Exception):
    pass


def run(command, cwd=None, env=None, what=None):
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True)
    if done.returncode:
        raise SetupError(f"{what or command[0]} failed ({done.returncode}):\n"
                         f"{done.stdout[-3000:]}{done.stderr[-3000:]}")
    return done.stdout


def install_missing():
    missing = [p for p in PACKAGES if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True, text=True
    ).stdout != "install ok installed"]
    if not missing:
        return
    if os.geteuid() != 0:
        raise SetupError(f"missing Debian packages: {' '.join(missing)}; install them as root")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *missing], env=env,
        what="apt-get install")


def source_list():
    """The system's archives as deb-src entries, in one-line form."""
    lines = []
    for path in ["/etc/apt/sources.list", *sorted(glob.glob("/etc/apt/sources.list.d/*.list"))]:
        if os.path.isfile(path):
            with open(path) as f:
                lines += ["deb-src " + line.strip()[4:] for line in f
                          if line.strip().startswith("deb ")]
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        with open(path) as f:
            for stanza in f.read().split("\n\n"):
                fields = {}
                for line in stanza.splitlines():
                    if ":" in line and not line.startswith(("#", " ")):
                        key, _, value = line.partition(":")
                        fields[key.strip()] = value.strip()
                if "deb" not in fields.get("Types", "").split():
                    continue
                signed = fields.get("Signed-By")
                options = f"[signed-by={signed}] " if signed and signed.startswith("/") else ""
                for uri in fields.get("URIs", "").split():
                    for suite in fields.get("Suites", "").split():
                        lines.append(f"deb-src {options}{uri} {suite} {fields.get('Components', '')}")
    if not lines:
        raise SetupError("no Debian archive in /etc/apt to take the edk2 source package from")
    return "\n".join(lines) + "\n"


def fetch():
    """Debian's edk2 source package, downloaded into the apt folder; its .dsc."""
    for sub in ("lists/partial", "cache/archives/partial", "etc"):
        os.makedirs(os.path.join(APT, sub), exist_ok=True)
    sources = os.path.join(APT, "etc", "sources.list")
    with open(sources, "w") as f:
        f.write(source_list())
    options = ["-o", f"Dir::Etc::SourceList={sources}", "-o", "Dir::Etc::SourceParts=/dev/null",
               "-o", f"Dir::State::Lists={os.path.join(APT, 'lists')}",
               "-o", f"Dir::Cache={os.path.join(APT, 'cache')}", "-o", "Debug::NoLocking=1"]
    if os.geteuid() == 0:  # apt's own download user may not enter the build tree
        options += ["-o", "APT::Sandbox::User=root"]
    run(["apt-get", *options, "update", "-qq"], what="apt-get update (deb-src)")
    download = os.path.join(APT, "source")
    os.makedirs(download, exist_ok=True)
    run(["apt-get", *options, "source", "--download-only", "-qq", "edk2"], cwd=download,
        what="apt-get source edk2")
    dsc = glob.glob(os.path.join(download, "edk2_*.dsc"))
    if len(dsc) != 1 or f"_{VERSION}" not in os.path.basename(dsc[0]):
        raise SetupError(f"expected Debian's edk2 {VERSION} source package, found {dsc}")
    return dsc[0]


def extract(dsc):
    shutil.rmtree(SOURCE, ignore_errors=True)
    run(["dpkg-source", "--skip-patches", "-x", dsc, SOURCE], what="dpkg-source -x")
    with open(os.path.join(SOURCE, "debian", "patches", "series")) as f:
        series = [line.split()[0] for line in f if line.strip() and not line.startswith("#")]
    if LEFT_OUT_PATCH not in series:
        raise SetupError(f"Debian's series no longer holds {LEFT_OUT_PATCH}: look again at what "
                         "a plain OvmfPkgX64 build needs")
    for patch in series:
        if patch != LEFT_OUT_PATCH:
            run(["patch", "-p1", "-s", "-i", os.path.join("debian", "patches", patch)],
                cwd=SOURCE, what=f"patch {patch}")


def environment(**extra):
    """What EDK2's edksetup.sh would export, for the tools and the build."""
    tools = os.path.join(SOURCE, "BaseTools")
    env = dict(os.environ, WORKSPACE=SOURCE, EDK_TOOLS_PATH=tools, PYTHON_COMMAND=PYTHON,
               CONF_PATH=os.path.join(SOURCE, "Conf"), **extra)
    env["PATH"] = os.pathsep.join([os.path.join(tools, "Source", "C", "bin"),
                                   os.path.join(tools, "BinWrappers", "PosixLike"),
                                   env.get("PATH", "")])
    return env


def ensure() -> str:
    """The EDK2 source folder, made first when missing."""
    if any(c.isspace() or not c.isascii() for c in os.path.abspath(ROOT)):
        raise SetupError(f"{ROOT}: EDK2's build does not work in a folder whose path holds a "
                         "blank or a letter beyond ASCII; use a build tree without them")
    if os.path.exists(STAMP):
        return SOURCE
    install_missing()
    extract(fetch())
    jobs = str(min(8, os.cpu_count() or 1))
    run(["make", "-C", os.path.join(SOURCE, "BaseTools", "Source", "C"), "-j", jobs],
        env=environment(), what="make BaseTools")
    run(["bash", "-c", ". ./edksetup.sh >/dev/null"], cwd=SOURCE, env=environment(),
        what="edksetup.sh")
    with open(STAMP, "w") as f:
        f.write(VERSION + "\n")
    return SOURCE


def main():
    try:
        print(ensure())
    except SetupError as e:
        print(f"edk2source: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
