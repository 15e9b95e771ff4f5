#!/usr/bin/env python3
"""Prints deb-src entries (one-line format) for the machine's own Debian apt
sources: every enabled "deb" entry of /etc/apt/sources.list,
sources.list.d/*.list and sources.list.d/*.sources whose suite belongs to this
release (its codename, or codename-updates/-security), so third-party
repositories without source indexes are left out."""
import glob
import os
import sys


def codename():
    try:
        with open("/etc/os-release") as f:
            for line in f:
                if line.startswith("VERSION_CODENAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return ""


def one_line(path):
    out = []
    with open(path) as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line.startswith("deb "):
                continue
            rest = line[4:].strip()
            opts = ""
            if rest.startswith("["):
                end = rest.index("]")
                opts, rest = rest[1:end].strip(), rest[end + 1:].strip()
            parts = rest.split()
            if len(parts) >= 3:
                out.append((opts, parts[0], parts[1], parts[2:]))
    return out


def deb822(path):
    out = []
    with open(path) as f:
        stanzas = f.read().split("\n\n")
    for stanza in stanzas:
        fields, key = {}, None
        for raw in stanza.splitlines():
            if raw.startswith("#"):
                continue
            if raw[:1] in (" ", "\t") and key:
                fields[key] += " " + raw.strip()
                continue
            if ":" in raw:
                key, value = raw.split(":", 1)
                key = key.strip().lower()
                fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").lower() == "no":
            continue
        opts = []
        if "signed-by" in fields:
            opts.append("signed-by=" + fields["signed-by"])
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                out.append((" ".join(opts), uri, suite, fields.get("components", "").split()))
    return out


def main():
    name = codename()
    entries = []
    if os.path.exists("/etc/apt/sources.list"):
        entries += one_line("/etc/apt/sources.list")
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        entries += one_line(path)
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        entries += deb822(path)
    seen = set()
    for opts, uri, suite, comps in entries:
        if name and suite.split("/")[0].split("-")[0] != name:
            continue
        line = "deb-src {}{} {} {}".format("[" + opts + "] " if opts else "", uri, suite, " ".join(comps))
        if line not in seen:
            seen.add(line)
            print(line)
    if not seen:
        sys.exit("deb-src.py: no Debian apt source for this release in /etc/apt")


main()
