# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The tree's Python imports, file by file, for the include graph: which of our own modules each
Python file imports, found as Python would find it. A module is looked for beside the importing
file (the script's own folder comes first on its path), then in the folders its `sys.path.insert`
and `sys.path.append` calls add, then anywhere in the tree (CTest and scripts/env.sh put the
folders of our modules on PYTHONPATH). A module found nowhere in the tree is the standard
library's or Debian's, and is not ours to draw.

A `sys.path` entry is followed when it is made of string literals, `__file__`, `os.path.join`,
`dirname`, `abspath`, `realpath`, `normpath` and names bound to such; any other is reported by
file and line, never guessed.
"""
import ast
import os

# Modules the build generates from a file of the tree: drawn as that file's.
GENERATED = {"boardfacts": "Facts/boardfacts.py"}

_PATH_CALLS = {"os.path.join": os.path.join, "os.path.dirname": os.path.dirname,
               "os.path.abspath": os.path.normpath, "os.path.realpath": os.path.normpath,
               "os.path.normpath": os.path.normpath}


def python_files(root, skip):
    """Every .py file under root, relative to it, but in build folders, skip and hidden folders."""
    found = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and os.path.join(folder, d) != skip
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        found += [os.path.relpath(os.path.join(folder, n), root) for n in sorted(names)
                  if n.endswith(".py")]
    return found


def _dotted(node):
    if isinstance(node, ast.Name):
        return node.id
    if isinstance(node, ast.Attribute):
        inner = _dotted(node.value)
        return inner and f"{inner}.{node.attr}"
    return None


def _value(node, names, path):
    """The path an expression makes, or None when it is not one this reader follows."""
    if isinstance(node, ast.Constant) and isinstance(node.value, str):
        return node.value
    if isinstance(node, ast.Name):
        return path if node.id == "__file__" else names.get(node.id)
    if isinstance(node, ast.Call) and not node.keywords and _dotted(node.func) in _PATH_CALLS:
        args = [_value(a, names, path) for a in node.args]
        if args and None not in args:
            return _PATH_CALLS[_dotted(node.func)](*args)
    return None


def _sys_path_entry(node):
    """The expression a sys.path.insert(i, X) or sys.path.append(X) call adds, else None."""
    if isinstance(node, ast.Call):
        name = _dotted(node.func)
        if name == "sys.path.insert" and len(node.args) == 2:
            return node.args[1]
        if name == "sys.path.append" and len(node.args) == 1:
            return node.args[0]
    return None


def read(root, rel):
    """(the top-level names it imports with their lines, the folders it adds to sys.path, the
    lines of the sys.path entries it cannot follow) of one file."""
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), filename=rel)
    nodes = sorted((n for n in ast.walk(tree) if hasattr(n, "lineno")),
                   key=lambda n: (n.lineno, n.col_offset))
    names, imports, folders, unresolved = {}, [], [], []
    for node in nodes:
        if isinstance(node, ast.Assign) and len(node.targets) == 1 and \
                isinstance(node.targets[0], ast.Name):
            value = _value(node.value, names, path)
            if value is not None:
                names[node.targets[0].id] = value
        elif isinstance(node, ast.Import):
            imports += [(a.name.split(".")[0], node.lineno) for a in node.names]
        elif isinstance(node, ast.ImportFrom) and node.level == 0:
            imports.append((node.module.split(".")[0], node.lineno))
        entry = _sys_path_entry(node)
        if entry is not None:
            folder = _value(entry, names, path)
            if folder is None:
                unresolved.append(node.lineno)
            else:
                folders.append(folder)
    return imports, folders, unresolved


def _module_in(folder, name):
    for candidate in (os.path.join(folder, name + ".py"),
                      os.path.join(folder, name, "__init__.py")):
        if os.path.isfile(candidate):
            return candidate
    return None


def imports(root, skip=None):
    """(importing file, line, imported file) for every import of one of our modules, every path
    relative to root; and (file, line) of every sys.path entry this reader cannot follow."""
    files = python_files(root, skip)
    index = {}  # module name -> the file that defines it, anywhere in the tree
    for rel in files:
        name = os.path.basename(rel)[:-3]
        if name == "__init__":
            index.setdefault(os.path.basename(os.path.dirname(rel)), rel)
        else:
            index.setdefault(name, rel)
    found, unfollowed = [], []
    for rel in files:
        names, folders, unresolved = read(root, rel)
        unfollowed += [(rel, line) for line in unresolved]
        here = os.path.dirname(os.path.join(root, rel))
        for name, line in names:
            target = None
            for folder in [here, *folders]:
                target = _module_in(folder, name)
                if target:
                    target = os.path.relpath(target, root)
                    break
            target = target or index.get(name) or GENERATED.get(name)
            if target and not target.startswith(".."):
                found.append((rel, line, target))
    return found, unfollowed
