#!/usr/bin/env python3
"""Writes the help book sources into router/manager/resources/help/.

    python3 router/manager/resources/tools/make_help.py [FOLDER]
    python3 router/manager/resources/tools/make_help.py --check [FOLDER]

The German book goes into help/, the English one into help/en/. Each holds
one page per help topic of the navigation tree, the project file
manual.hhp, the contents manual.hhc and the index manual.hhk. The build zips
each folder into manual.htb (German in the program directory, English in its
"en" subdirectory). The generated files are committed; the build needs no
Python.

The texts live in help_topics.py beside this script, both languages side by
side: book titles and labels, the list of topics (file name, title,
introduction, sections of (term, explanation) pairs, closing hints, related
topics and index words) and the contents tree. Each text is a plain string
when both books share it, else a pair T(german, english); None on one side
leaves the item out of that book. Both books are built from this one source.

FOLDER replaces help/ as the place to write to. With --check nothing is
written: the books are generated into a temporary folder and compared with
FOLDER (default help/); every file that differs, is missing or is not
generated is named and the exit status is 1.
"""
import argparse
import filecmp
import html
import os
import sys
import tempfile
from types import SimpleNamespace

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import help_topics  # noqa: E402
from help_topics import T  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "help"))

BLUE = "#1f54a0"  # headings, as on the program's pictures


def ascii_html(text):
    """HTML text with every non-ASCII character as a character reference."""
    return html.escape(text, quote=True).encode("ascii", "xmlcharrefreplace").decode("ascii")


def page(book, topic):
    out = []
    out.append('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">')
    out.append('<html lang="%s"><head>' % book.LANG)
    out.append('<meta http-equiv="Content-Type" content="text/html; charset=utf-8">')
    out.append("<title>%s</title>" % ascii_html(topic["title"]))
    out.append("</head><body>")
    out.append('<h1><font color="%s">%s</font></h1>' % (BLUE, ascii_html(topic["title"])))
    for para in topic["intro"]:
        out.append("<p>%s</p>" % ascii_html(para))
    for heading, rows in topic.get("sections", []):
        out.append('<h2><font color="%s">%s</font></h2>' % (BLUE, ascii_html(heading)))
        if isinstance(rows, str):
            out.append("<p>%s</p>" % ascii_html(rows))
            continue
        out.append('<table border="0" cellpadding="3" cellspacing="0">')
        for term, text in rows:
            out.append('<tr><td valign="top" width="30%%"><b>%s</b></td><td valign="top">%s</td></tr>'
                       % (ascii_html(term), ascii_html(text)))
        out.append("</table>")
    for hint in topic.get("hints", []):
        out.append('<table border="0" cellpadding="6" width="100%%"><tr><td bgcolor="#fff6d8"><b>%s</b> %s'
                   '</td></tr></table>' % (ascii_html(book.HINT), ascii_html(hint)))
    links = [t for t in book.TOPICS if t["file"] in topic.get("see", [])]
    if links:
        out.append('<h2><font color="%s">%s</font></h2><ul>' % (BLUE, ascii_html(book.SEE_ALSO)))
        for t in links:
            out.append('<li><a href="%s">%s</a></li>' % (t["file"], ascii_html(t["title"])))
        out.append("</ul>")
    out.append("</body></html>")
    return "\n".join(out) + "\n"


def sitemap_object(name, local):
    # The viewer reads contents and index in the book's charset (UTF-8) and
    # does not resolve character references there: names stay plain text.
    return ('<OBJECT type="text/sitemap">\n<param name="Name" value="%s">\n'
            '<param name="Local" value="%s">\n</OBJECT>' % (html.escape(name, quote=True), local))


def contents(book):
    out = ["<HTML><HEAD></HEAD><BODY>", "<UL>"]
    for title, files in book.CONTENTS:
        if isinstance(files, str):
            out.append("<LI> " + sitemap_object(title, files))
            continue
        out.append("<LI> " + sitemap_object(title, files[0]))
        out.append("<UL>")
        for f in files:
            t = next(t for t in book.TOPICS if t["file"] == f)
            out.append("<LI> " + sitemap_object(t["title"], f))
        out.append("</UL>")
    out.append("</UL>")
    out.append("</BODY></HTML>")
    return "\n".join(out) + "\n"


def index(book):
    entries = []
    for t in book.TOPICS:
        entries.append((t["title"], t["file"]))
        for word in t.get("index", []):
            entries.append((word, t["file"]))
    entries.sort(key=lambda e: e[0].lower())
    out = ["<HTML><HEAD></HEAD><BODY>", "<UL>"]
    for name, f in entries:
        out.append("<LI> " + sitemap_object(name, f))
    out.append("</UL>")
    out.append("</BODY></HTML>")
    return "\n".join(out) + "\n"


def project(book):
    lines = [
        "[OPTIONS]",
        "Compatibility=1.1 or later",
        "Compiled file=manual.chm",
        "Contents file=manual.hhc",
        "Index file=manual.hhk",
        "Default topic=menu.htm",
        "Display compile progress=No",
        "Language=%s" % book.LANGUAGE_ID,
        "Title=%s" % book.TITLE,
        "Charset=utf-8",
        "",
        "[FILES]",
    ]
    lines += [t["file"] for t in book.TOPICS]
    return "\n".join(lines) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def localise(value, lang, where="help_topics"):
    """The value as the book of language lang shows it: each pair T becomes
    its side for lang, and list items absent in lang (None, or a row or
    section whose term or heading is None) are left out."""
    if isinstance(value, T):
        return getattr(value, lang)
    if isinstance(value, dict):
        out = {}
        for key, item in value.items():
            path = "%s[%r]" % (where, key)
            out[key] = localise(item, lang, path)
            if out[key] is None:
                raise ValueError("%s is missing in the %s book" % (path, lang))
        return out
    if isinstance(value, list):
        items = (localise(item, lang, "%s[%d]" % (where, i)) for i, item in enumerate(value))
        return [item for item in items if item is not None]
    if isinstance(value, tuple):
        items = tuple(localise(item, lang, "%s[%d]" % (where, i)) for i, item in enumerate(value))
        if items[0] is None:
            return None
        if None in items:
            raise ValueError("%s is incomplete in the %s book" % (where, lang))
        return items
    return value


def book(lang):
    """The texts of one book, in the names the page writers use."""
    texts = {}
    for name in ["LANGUAGE_ID", "TITLE", "HINT", "SEE_ALSO", "TOPICS", "CONTENTS"]:
        texts[name] = localise(getattr(help_topics, name), lang, name)
        if texts[name] is None:
            raise ValueError("%s is missing in the %s book" % (name, lang))
    return SimpleNamespace(LANG=lang, **texts)


def build(book, folder):
    for t in book.TOPICS:
        write(os.path.join(folder, t["file"]), page(book, t))
    write(os.path.join(folder, "manual.hhc"), contents(book))
    write(os.path.join(folder, "manual.hhk"), index(book))
    write(os.path.join(folder, "manual.hhp"), project(book))


def build_all(folder):
    build(book("de"), folder)
    build(book("en"), os.path.join(folder, "en"))


def files_below(folder):
    found = set()
    for root, _dirs, files in os.walk(folder):
        for f in files:
            found.add(os.path.relpath(os.path.join(root, f), folder))
    return found


def differences(generated, folder):
    """(file, reason) for every file of folder that is not as generated."""
    made, there = files_below(generated), files_below(folder)
    out = []
    for f in sorted(made | there):
        if f not in there:
            out.append((f, "missing"))
        elif f not in made:
            out.append((f, "not generated"))
        elif not filecmp.cmp(os.path.join(generated, f), os.path.join(folder, f), shallow=False):
            out.append((f, "differs"))
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the German and English help books.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; compare the books in FOLDER with freshly generated ones")
    parser.add_argument("folder", nargs="?", default=OUT, metavar="FOLDER",
                        help="folder of the German book, the English one in its en/ (default: %(default)s)")
    args = parser.parse_args(argv)
    if not args.check:
        build_all(args.folder)
        return 0
    with tempfile.TemporaryDirectory() as generated:
        build_all(generated)
        found = differences(generated, args.folder)
    for f, reason in found:
        print("%s: %s" % (os.path.join(args.folder, f), reason))
    if found:
        print("The help books are not as help_topics.py describes them; run %s to write them."
              % os.path.relpath(os.path.abspath(__file__)), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
