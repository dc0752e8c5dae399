#!/usr/bin/env python3
"""Turns a man page source of docs/man/ into roff (man macros), optionally gzip'ed.

    manpage_roff.py SOURCE.md OUTPUT.1 [--gzip OUTPUT.1.gz] [--version TEXT]

The source is a small, strict subset of Markdown that reads well as it stands:

    # name(1) -- what it does in one line     the title: NAME section and page header
    ## SECTION                                  a section (SYNOPSIS, DESCRIPTION, ...)
    text lines                                  a paragraph (lines joined; in SYNOPSIS each
                                                line stays a line of its own)
        four blanks in front                    a literal block, shown as written
    - text                                      a bullet item (continued by lines indented 2)
    term                                        a tagged paragraph: the term, then the text
    : text                                        (continued by lines indented 2)
    `code`  *argument*                          bold, italic inside any text but literal blocks

Blocks are separated by empty lines. Anything else (tables, links, nested lists, HTML) is
refused, so a page never renders differently from what its source says. The output is the same
for the same source: no date or host name goes into it, and the gzip stream has no name or time.
"""

import argparse
import gzip
import re
import sys

TITLE = re.compile(r"^# ([a-z0-9][a-z0-9-]*)\((\d)\) -- (.+)$")
INLINE = re.compile(r"`([^`]+)`|\*([^*]+)\*")


class SourceError(Exception):
    pass


def escape(text, code=False):
    """Roff-escapes plain text: backslashes always, minus signs in code (options, paths)."""
    text = text.replace("\\", "\\e")
    if code:
        text = text.replace("-", "\\-")
    return text


def inline(text):
    out = []
    at = 0
    for match in INLINE.finditer(text):
        out.append(escape(text[at:match.start()]))
        if match.group(1) is not None:
            out.append("\\fB" + escape(match.group(1), code=True) + "\\fR")
        else:
            out.append("\\fI" + escape(match.group(2), code=True) + "\\fR")
        at = match.end()
    rest = text[at:]
    if "`" in rest or re.search(r"(^|\s)\*\S", rest):
        raise SourceError("unbalanced ` or * in: " + text)
    out.append(escape(rest))
    return "".join(out)


def roff_lines(text):
    """One output line per input line, protected against a leading control character."""
    lines = []
    for line in text.split("\n"):
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return lines


def blocks(lines):
    block = []
    for line in lines:
        if line.strip():
            block.append(line.rstrip())
        elif block:
            yield block
            block = []
    if block:
        yield block


def continued(block, start, indent):
    """The text of an item that begins at block[start], with its continuation lines."""
    parts = [block[start]]
    end = start + 1
    while end < len(block) and block[end].startswith(" " * indent) and not block[end].startswith(
            " " * (indent + 2)):
        parts.append(block[end].strip())
        end += 1
    return " ".join(parts), end


def convert(source, version):
    lines = source.split("\n")
    title = TITLE.match(lines[0]) if lines else None
    if not title:
        raise SourceError("the first line must be '# name(N) -- summary'")
    name, section, summary = title.groups()
    out = [
        '.TH "%s" "%s" "" "%s" "The sift suite"' % (name.upper(), section, escape(
            ("sift " + version) if version else "sift")),
        ".nh",  # commands and paths are never hyphenated
        ".ad l",  # nor stretched to fill a line
        ".SH NAME",
        "%s \\- %s" % (escape(name, code=True), escape(summary)),
    ]
    current = None
    sections = []
    for block in blocks(lines[1:]):
        head = block[0]
        if head.startswith("## "):
            if len(block) != 1:
                raise SourceError("a section title stands alone: " + head)
            current = head[3:].strip()
            if not re.fullmatch(r"[A-Z][A-Z ]*", current):
                raise SourceError("section titles are capitals: " + head)
            sections.append(current)
            out.append(".SH " + current)
            first_in_section = True
            continue
        if current is None:
            raise SourceError("text before the first section: " + head)
        if head.startswith("#"):
            raise SourceError("only '#' (title) and '##' (sections) are known: " + head)
        if all(line.startswith("    ") for line in block):
            out += [".PP", ".RS 4", ".nf"]
            out += roff_lines("\n".join(escape(line[4:]) for line in block))
            out += [".fi", ".RE"]
        elif head.startswith("- "):
            at = 0
            while at < len(block):
                if not block[at].startswith("- "):
                    raise SourceError("a list holds only '- ' items: " + block[at])
                text, at = continued(block, at, 2)
                out += [".IP \\(bu 2"] + roff_lines(inline(text[2:]))
        elif len(block) > 1 and block[1].startswith(": "):
            at = 0
            while at < len(block):
                term = block[at]
                if at + 1 >= len(block) or not block[at + 1].startswith(": "):
                    raise SourceError("a term needs its ': ' text: " + term)
                text, at = continued(block, at + 1, 2)
                out += [".TP"] + roff_lines(inline(term)) + roff_lines(inline(text[2:]))
        else:
            for line in block:
                if line.startswith((" ", "|", "<", ": ")) or re.match(r"\[.*\]\(", line):
                    raise SourceError("not in the page format: " + line)
            if not first_in_section:
                out.append(".PP")
            if current == "SYNOPSIS":
                for number, line in enumerate(block):
                    out += ([".br"] if number else []) + roff_lines(inline(line))
            else:
                out += roff_lines(inline(" ".join(block)))
        first_in_section = False
    for wanted in ("SYNOPSIS", "DESCRIPTION"):
        if wanted not in sections:
            raise SourceError("the page has no %s section" % wanted)
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("--gzip", dest="gzip_output")
    parser.add_argument("--version", default="")
    args = parser.parse_args()
    with open(args.source, encoding="utf-8") as f:
        source = f.read()
    try:
        roff = convert(source, args.version)
    except SourceError as error:
        sys.exit("%s: %s" % (args.source, error))
    data = roff.encode("utf-8")
    with open(args.output, "wb") as f:
        f.write(data)
    if args.gzip_output:
        with open(args.gzip_output, "wb") as raw:
            with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9,
                               mtime=0) as f:
                f.write(data)


if __name__ == "__main__":
    main()
