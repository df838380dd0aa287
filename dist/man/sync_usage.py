#!/usr/bin/env python3
"""Keeps the usage block of a manual page equal to the program's own usage.

    sync_usage.py check PAGE [--as NAME] PROGRAM [ARG...]   exit 1 when they differ
    sync_usage.py write PAGE [--as NAME] PROGRAM [ARG...]   puts the usage into PAGE

The block lies between the lines '.\\" usage begin' and '.\\" usage end';
the usage is what PROGRAM ARG... prints (standard output and error).
--as NAME runs PROGRAM under the name it is installed as (argv[0] = NAME),
for a program that names itself as it was called.
"""
import subprocess
import sys

BEGIN = '.\\" usage begin'
END = '.\\" usage end'


def usage(cmd, name=None):
    program = cmd[0]
    if name:
        cmd = [name] + cmd[1:]
    run = subprocess.run(cmd, executable=program, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30,
                         env={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
    return run.stdout.decode("utf-8").splitlines()


def to_roff(line):
    line = line.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + line if line.startswith((".", "'")) else line


def from_roff(line):
    return line.replace("\\&", "").replace("\\-", "-").replace("\\e", "\\")


def main():
    mode, page, cmd = sys.argv[1], sys.argv[2], sys.argv[3:]
    name = None
    if cmd[:1] == ["--as"]:
        name, cmd = cmd[1], cmd[2:]
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    b, e = lines.index(BEGIN), lines.index(END)
    wanted = usage(cmd, name)
    if mode == "write":
        lines[b + 1:e] = [to_roff(x) for x in wanted]
        with open(page, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        return 0
    shown = [from_roff(x) for x in lines[b + 1:e]]
    if shown == wanted:
        return 0
    for i in range(max(len(shown), len(wanted))):
        a = shown[i] if i < len(shown) else "<missing>"
        w = wanted[i] if i < len(wanted) else "<missing>"
        if a != w:
            print("%s line %d of the usage:\n  page:    %s\n  program: %s" % (page, i + 1, a, w))
            break
    print("refresh with: %s write %s %s" % (sys.argv[0], page, " ".join(cmd)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
