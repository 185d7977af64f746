#!/usr/bin/env python3
"""Fetch the third-party files the build uses from Debian data packages, check them, credit them.

Every *.lock file in this folder lists files, one per line:

    PACKAGE  VERSION  MEMBER  SHA256

MEMBER is a path inside the package (no leading slash); "ARCHIVE!INNER" names a file inside a zip
archive (.pk3) that the package ships. Per-package notes for crediting live in packages.json:
"copyright_paths" maps a member prefix to the path the package's copyright file uses for it, and
"license"/"copyright" stand in when that file is not machine-readable.

Each package is downloaded with `apt-get download` (never installed) only when one of its files
is missing from the cache; only the listed files and the copyright file are unpacked, each is
checked against its sha256, and the .deb is deleted. A file that fails its check is removed and
reported. Without network the script says so once and exits 0: the build goes on without those
files. The cache (one per machine, shared by every build; runs take turns on CACHE/.lock) holds
CACHE/PACKAGE/MEMBER (with "!" as a folder separator) and manifest.json,
which lists every checked file with its licence and copyright holder; CREDITS.md gets one entry
per file between its "fetched" markers.

    fetch.py --cache DIR [--credits FILE] [--lock FILE ...] [--strict] [--update-lock]
"""

import argparse
import fcntl
import fnmatch
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- fetched files: written by tools/assets/fetch.py, do not edit by hand -->"
END = "<!-- end of fetched files -->"


def say(msg):
    print("assets: " + msg, flush=True)


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def read_locks(paths):
    entries = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                parts = line.split()
                if len(parts) != 4:
                    sys.exit(f"{path}:{n}: expected PACKAGE VERSION MEMBER SHA256")
                pkg, ver, member, digest = parts
                entries.append({"package": pkg, "version": ver, "member": member, "sha256": digest,
                                "lock": path, "line": n})
    return entries


def cache_path(cache, pkg, member):
    return os.path.join(cache, pkg, member.replace("!", "/"))


def copyright_path(cache, pkg):
    return os.path.join(cache, pkg, "usr/share/doc", pkg, "copyright")


def download(pkg, ver, into):
    """Returns the .deb path, or None with the reason printed by the caller."""
    os.makedirs(into, exist_ok=True)
    os.chmod(into, 0o777)  # apt's sandbox user may write here
    cmd = ["apt-get", "download", "-q", "-o", "Acquire::Retries=0", "-o", "Acquire::http::Timeout=15",
           f"{pkg}={ver}"]
    for attempt in range(2):
        r = subprocess.run(cmd, cwd=into, capture_output=True, text=True)
        if r.returncode == 0:
            break
        locate = "Unable to locate" in r.stderr or "Can't select" in r.stderr
        if attempt == 0 and locate and os.geteuid() == 0:
            subprocess.run(["apt-get", "update", "-qq"], capture_output=True)
            continue
        return None, (r.stderr.strip().splitlines() or ["apt-get failed"])[-1]
    for name in os.listdir(into):
        if name.startswith(pkg + "_") and name.endswith(".deb"):
            return os.path.join(into, name), None
    return None, "apt-get reported success but left no .deb"


def unpack(deb, pkg, members, cache):
    """Extracts the wanted members (and the copyright file) from the .deb's data archive."""
    wanted = {}  # path in the data tar -> list of (member, inner-or-None)
    for m in members:
        outer, _, inner = m.partition("!")
        wanted.setdefault(outer, []).append((m, inner or None))
    doc = f"usr/share/doc/{pkg}/copyright"
    wanted.setdefault(doc, []).append((doc, None))
    proc = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", deb], stdout=subprocess.PIPE)
    found = set()
    with tarfile.open(fileobj=proc.stdout, mode="r|") as tar:
        for ti in tar:
            name = ti.name[2:] if ti.name.startswith("./") else ti.name
            if name not in wanted or not ti.isfile():
                continue
            data = tar.extractfile(ti).read()
            for member, inner in wanted[name]:
                if inner is None:
                    payload = data
                else:
                    try:
                        with zipfile.ZipFile(io.BytesIO(data)) as z:
                            payload = z.read(inner)
                    except (KeyError, zipfile.BadZipFile) as e:
                        say(f"{pkg}: {member}: not in the archive ({e})")
                        continue
                out = cache_path(cache, pkg, member)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                with open(out, "wb") as f:
                    f.write(payload)
                found.add(member)
    proc.wait()
    return found


def parse_dep5(text):
    """Returns [(patterns, copyright, license)] for the Files stanzas, or None if not DEP-5."""
    if not text.startswith("Format:"):
        return None
    stanzas = []
    for block in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and key:
                fields[key] += "\n" + line.strip()
            elif ":" in line:
                key, _, value = line.partition(":")
                key = key.strip()
                fields[key] = value.strip()
        if "Files" in fields:
            patterns = fields["Files"].split()
            holder = "; ".join(l for l in fields.get("Copyright", "").splitlines() if l and l != ".")
            licence = fields.get("License", "").splitlines()[0].strip() if fields.get("License") else ""
            stanzas.append((patterns, holder.strip(), licence))
    return stanzas


def guess_plain(text):
    """Licence and holder from a free-text copyright file."""
    holder = ""
    for line in text.splitlines():
        m = re.search(r"(?:©|\(c\)|Copyright)\s*(.+)", line, re.I)
        if m and re.search(r"\d{4}", line):
            holder = re.sub(r"^[\d\s,\-–]+", "", m.group(1)).strip()
            years = re.findall(r"\d{4}", line)
            holder = (f"{years[0]}-{years[-1]} " if len(years) > 1 else f"{years[0]} ") + holder
            break
    licence = ""
    flat = " ".join(text.split())
    if "GNU General Public License" in flat:
        v = re.search(r"version (\d)", flat)
        licence = "GPL-" + (v.group(1) if v else "2") + ("+" if "any later version" in flat else "")
    return licence, holder


def credit(pkg, member, text, notes):
    note = notes.get(pkg, {})
    path = member
    for prefix, repl in note.get("copyright_paths", {}).items():
        if member.startswith(prefix):
            path = repl + member[len(prefix):]
            break
    stanzas = parse_dep5(text) if text else None
    licence, holder = "", ""
    if stanzas:
        for patterns, h, lic in stanzas:  # the last matching stanza wins
            if any(fnmatch.fnmatchcase(path, p) for p in patterns):
                licence, holder = lic, h
    elif text:
        licence, holder = guess_plain(text)
    licence = note.get("license", licence) or "unknown"
    holder = note.get("copyright", holder) or "unknown"
    return licence, holder


def write_credits(path, manifest):
    rows = ["| File | Package | Licence | Copyright |", "| --- | --- | --- | --- |"]
    for key in sorted(manifest):
        e = manifest[key]
        rows.append(f"| `{e['member']}` | {e['package']} {e['version']} | {e['license']} | {e['copyright']} |")
    section = BEGIN + "\n" + "\n".join(rows) + "\n" + END
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Credits\n\n"
    if BEGIN in text and END in text:
        new = text[:text.index(BEGIN)] + section + text[text.index(END) + len(END):]
    else:
        new = text.rstrip("\n") + "\n\n" + section + "\n"
    if new != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(new)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cache", required=True)
    ap.add_argument("--lock", action="append", help="lock files (default: every *.lock here)")
    ap.add_argument("--credits")
    ap.add_argument("--strict", action="store_true", help="fail on a missing or mismatching file")
    ap.add_argument("--update-lock", action="store_true", help="write the sha256 of what was fetched")
    args = ap.parse_args()

    locks = args.lock or sorted(os.path.join(HERE, f) for f in os.listdir(HERE) if f.endswith(".lock"))
    entries = read_locks(locks)
    notes_path = os.path.join(HERE, "packages.json")
    notes = json.load(open(notes_path, encoding="utf-8")) if os.path.exists(notes_path) else {}
    cache = os.path.abspath(args.cache)
    os.makedirs(cache, exist_ok=True)
    # The cache is shared by every build on the machine: one fetch at a time.
    lock = open(os.path.join(cache, ".lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    manifest_path = os.path.join(cache, "manifest.json")
    manifest = json.load(open(manifest_path)) if os.path.exists(manifest_path) else {}

    def good(e):
        p = cache_path(cache, e["package"], e["member"])
        return os.path.exists(p) and (args.update_lock or sha256(p) == e["sha256"])

    by_pkg = {}
    for e in entries:
        by_pkg.setdefault((e["package"], e["version"]), []).append(e)
    failures, offline = [], []
    for (pkg, ver), files in sorted(by_pkg.items()):
        todo = [e for e in files if not good(e)]
        if not os.path.exists(copyright_path(cache, pkg)):
            todo = todo or files[:1]
        if todo:
            with tempfile.TemporaryDirectory(dir=cache) as tmp:
                deb, why = download(pkg, ver, tmp)
                if not deb:
                    offline.append(f"{pkg}={ver} ({why})")
                    continue
                say(f"{pkg} {ver}: {os.path.getsize(deb) / 1e6:.1f} MB downloaded, unpacking {len(todo)} files")
                unpack(deb, pkg, [e["member"] for e in todo], cache)
        text = ""
        if os.path.exists(copyright_path(cache, pkg)):
            text = open(copyright_path(cache, pkg), encoding="utf-8", errors="replace").read()
        for e in files:
            p = cache_path(cache, pkg, e["member"])
            key = f"{pkg}:{e['member']}"
            if not os.path.exists(p):
                failures.append(f"{e['lock']}:{e['line']}: {e['member']} is not in {pkg} {ver}")
                manifest.pop(key, None)
                continue
            digest = sha256(p)
            if args.update_lock:
                e["sha256"] = digest
            elif digest != e["sha256"]:
                failures.append(f"{e['lock']}:{e['line']}: {e['member']} does not match its sha256 (got {digest})")
                os.remove(p)
                manifest.pop(key, None)
                continue
            licence, holder = credit(pkg, e["member"], text, notes)
            manifest[key] = {"package": pkg, "version": ver, "member": e["member"], "path": p,
                             "sha256": digest, "license": licence, "copyright": holder}
    # Entries no lock lists any more are forgotten.
    listed = {f"{e['package']}:{e['member']}" for e in entries}
    manifest = {k: v for k, v in manifest.items() if k in listed}
    with open(manifest_path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)

    if args.update_lock:
        for path in locks:
            rows = [e for e in entries if e["lock"] == path]
            lines = open(path, encoding="utf-8").read().splitlines()
            for e in rows:
                parts = lines[e["line"] - 1].split()
                lines[e["line"] - 1] = "  ".join(parts[:3] + [e["sha256"]])
            open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")

    if offline:
        say("cannot download " + ", ".join(offline) +
            ": no network or no package lists? The game builds and runs without these files "
            "(their sounds stay silent).")
    for f in failures:
        say(f)
    if args.credits and not offline:
        write_credits(args.credits, manifest)
    return 1 if args.strict and (failures or offline) else 0


if __name__ == "__main__":
    sys.exit(main())
