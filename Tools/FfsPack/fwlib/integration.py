"""The integrator's text, filled in from a module description: the release's README, and the block
of the repository's README that the build keeps equal to it."""
from __future__ import annotations

import os
import re

from . import module as modules

BEGIN = ("<!-- made from the module description and Driver/integration.md by the build "
         "(target integration-readme): edit those, not this block -->")
END = "<!-- end of the made block -->"
_PLACEHOLDER = re.compile(r"@([A-Z_]+)@")


def expression_text(module: modules.Module) -> str:
    """The dependency expression as the dispatcher reads it, one opcode after another."""
    if not module.depends_on:
        return "TRUE END"
    words = []
    for i, d in enumerate(module.depends_on):
        words.append(f"PUSH {{{d.guid}}}")
        if i:
            words.append("AND")
    return " ".join(words + ["END"])


def values(module: modules.Module) -> dict[str, str]:
    rows = [f"| needs | the {d.protocol} protocol `{{{d.guid}}}` |" for d in module.depends_on]
    return {
        "NAME": module.name,
        "VERSION": module.version,
        "MODULE_TYPE": module.type,
        "FILE_TYPE": f"{modules.file_type(module):#04x}",
        "FILE_GUID": module.file_guid,
        "DEPENDENCY_ROWS": "\n".join(rows) or "| needs | nothing |",
        "DEPEX": expression_text(module),
        "DEPEX_SIZE": str(len(modules.dependency_expression(module))),
    }


def template_for(description_path: str) -> str:
    """The integrator's text of a module lives beside its description, as integration.md."""
    return os.path.join(os.path.dirname(os.path.abspath(description_path)), "integration.md")


def text(module: modules.Module, template_path: str) -> str:
    """The template with every @KEY@ filled in; ValueError for a key it does not know."""
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    known = values(module)
    unknown = sorted(set(_PLACEHOLDER.findall(template)) - set(known))
    if unknown:
        raise ValueError(f"{template_path}: unknown placeholders {unknown}")
    return _PLACEHOLDER.sub(lambda m: known[m[1]], template)


def release_readme(module: modules.Module, template_path: str) -> str:
    return f"# {module.name} {module.version}\n\n" + text(module, template_path)


def with_block(readme: str, block: str) -> str:
    """readme with the text between its markers replaced by block; ValueError without markers."""
    once = readme.count(BEGIN) == readme.count(END) == 1
    if not once or readme.index(BEGIN) > readme.index(END):
        raise ValueError("the README needs the two markers of the made block, once each, in order")
    head, rest = readme.split(BEGIN)
    _, tail = rest.split(END)
    return f"{head}{BEGIN}\n{block.rstrip()}\n{END}{tail}"
