#!/usr/bin/env python3
"""The install benchmark: our installer next to an NSIS (zlib) installer
that does the same work, on one payload of about 11.3 MB, under Wine.

Run through scripts/bench-install.sh, which builds what it needs and starts
the display and the Wine server. Prints min and median of every figure and
each of ours as a ratio to NSIS in the same run. A benchmark, not a test:
nothing here fails on a duration.

  bench_install.py --build DIR --win32 DIR --saverpack FILE [--runs N] [--cpu N]
"""
import argparse
import math
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import time
import zlib
from pathlib import Path

NAME = "Harbour Lights"
CAPTION = "Install Screen Saver: " + NAME
WINE_DLLS = Path("/usr/lib/i386-linux-gnu/wine/i386-windows")
LICENSES = Path("/usr/share/common-licenses")
LICENSE_TEXTS = ["GPL-1", "GPL-2", "GPL-3", "LGPL-2", "LGPL-2.1", "LGPL-3", "Apache-2.0", "MPL-1.1", "MPL-2.0",
                 "Artistic", "GFDL-1.2", "GFDL-1.3", "BSD", "CC0-1.0"]


# ---------------------------------------------------------------- payload

def slice_of(path, offset, length):
    with open(path, "rb") as f:
        f.seek(offset)
        data = f.read(length)
    if len(data) != length:
        sys.exit(f"bench: {path} is shorter than {offset + length} bytes")
    return data


def compressed_movie(seed, length):
    """A Flash movie as savers ship them: "CWS", zlib over the body. Its body
    is noise-like (compressed sound and pictures), so the file hardly shrinks."""
    rng = random.Random(seed)
    frame = b"\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x0c\x01\x00"
    body = frame + rng.randbytes(length - 8 - len(frame) - 620)
    return b"CWS\x07" + struct.pack("<I", 8 + len(body)) + zlib.compress(body, 9)


def photo_bitmap(width, height, seed):
    """A 24-bit BMP that looks like a photograph to a compressor: smooth
    light with sensor noise in every pixel."""
    rng = random.Random(seed)
    noise = rng.randbytes(width * height * 3 + 4096)
    row_size = (width * 3 + 3) & ~3
    rows = []
    k = 0
    for y in range(height):
        row = bytearray(row_size)
        base_r = 90 + 60 * math.sin(y / 97.0)
        base_g = 110 + 50 * math.sin(y / 61.0 + 1.0)
        base_b = 140 + 40 * math.cos(y / 83.0)
        for x in range(width):
            shade = 40 * math.sin(x / 71.0 + y / 131.0)
            i = 3 * x
            row[i] = int(base_b + shade) + (noise[k] & 15) & 255
            row[i + 1] = int(base_g + shade) + (noise[k + 1] & 15) & 255
            row[i + 2] = int(base_r + shade) + (noise[k + 2] & 15) & 255
            k += 3
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def sound_wave(seconds, seed):
    """16-bit mono PCM at 22,050 Hz: a few tones under noise."""
    rng = random.Random(seed)
    rate = 22050
    count = int(seconds * rate)
    samples = bytearray()
    for n in range(count):
        t = n / rate
        v = 6000 * math.sin(2 * math.pi * 220 * t) + 3000 * math.sin(2 * math.pi * 331 * t + 0.5 * math.sin(t))
        v += rng.gauss(0, 700)
        samples += struct.pack("<h", max(-32768, min(32767, int(v))))
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(samples))
    return header + bytes(samples)


def make_payload(folder, examples):
    """The payload, made once: a 2 MB module, two 0.5 MB libraries, two 2 MB
    compressed movies, a 3 MB bitmap, a 1 MB sound and licence texts."""
    done = folder / ".complete"
    if done.exists():
        return
    shutil.rmtree(folder, ignore_errors=True)
    data = folder / "data"
    (data / "licences").mkdir(parents=True)
    (folder / "module.scr").write_bytes(slice_of(WINE_DLLS / "mshtml.dll", 0, 2_000_000))
    (folder / "saver1.dll").write_bytes(slice_of(WINE_DLLS / "wined3d.dll", 0, 500_000))
    (folder / "saver2.dll").write_bytes(slice_of(WINE_DLLS / "shell32.dll", 0, 500_000))
    (folder / (NAME + ".scf")).write_bytes(compressed_movie(1, 2_000_000))
    (folder / "license.txt").write_bytes((LICENSES / "GPL-3").read_bytes())
    shutil.copyfile(examples / "picture" / "installer.bmp", folder / "installer.bmp")
    (folder / "settings.bin").write_bytes(bytes(1240))
    (data / "harbour.swf").write_bytes(compressed_movie(2, 2_000_000))
    (data / "backdrop.bmp").write_bytes(photo_bitmap(1024, 1000, 3))
    (data / "ambient.wav").write_bytes(sound_wave(1_000_000 / 44100, 4))
    for name in LICENSE_TEXTS:
        shutil.copyfile(LICENSES / name, data / "licences" / (name + ".txt"))
    done.touch()


def payload_files(folder):
    """Every file that gets installed, with its size (the floor copies them)."""
    files = [folder / "module.scr", folder / "saver1.dll", folder / "saver2.dll", folder / (NAME + ".scf"),
             folder / "settings.bin"]
    files += sorted(p for p in (folder / "data").rglob("*") if p.is_file())
    return files


def make_floor_set(build, payload):
    """The installed files alone, as links, for the floor's copy."""
    floor = build / "floor-set"
    if not floor.exists():
        floor.mkdir()
        for f in payload_files(payload):
            if f.parent == payload:
                (floor / f.name).symlink_to(f.resolve())
        (floor / "data").symlink_to((payload / "data").resolve())
    return floor


MANIFEST = """name = "{name}"
mode = "bitmap"
flash-player = "7 r19"
display-panel = false
picture = "installer.bmp"
license = "license.txt"
module = {{ path = "module.scr", name = "{name}.scr" }}
saver-file = "{name}.scf"
support-files = ["saver1.dll", "saver2.dll"]
compression = "auto"

[data]
name = "{name}.ssd"
settings = "settings.bin"
folder = "data"
main = "harbour.swf"
"""

NSIS_SCRIPT = """Unicode false
SetCompressor {compressor}
Name "{name}"
OutFile "{out}"
RequestExecutionLevel admin
ShowInstDetails nevershow

Section
  SetOutPath "$SYSDIR"
  File "/oname={name}.scr" "{payload}/module.scr"
  SetOutPath "$SYSDIR\\{name} dir"
  File "{payload}/{name}.scf"
  File "{payload}/saver1.dll"
  File "{payload}/saver2.dll"
  File /r "{payload}/data/*.*"
  File "/oname=saver.dat" "{payload}/settings.bin"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{name}" "DisplayName" "{name}"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{name}" "UninstallString" "$SYSDIR\\{name}.scr /u"
  GetFullPathName /SHORT $0 "$SYSDIR\\{name}.scr"
  WriteINIStr "$WINDIR\\system.ini" "boot" "SCRNSAVE.EXE" $0
SectionEnd
"""


# ---------------------------------------------------------------- running

class Bench:
    def __init__(self, args):
        self.args = args
        self.pin = ["taskset", "-c", str(args.cpu)]
        self.prefix = Path(os.environ["WINEPREFIX"])
        self.system32 = self.prefix / "drive_c" / "windows" / "system32"
        self.tool = str(args.win32 / "tools" / "installbench" / "installbench.exe")

    def wine(self, *argv):
        out = subprocess.run(self.pin + ["wine", self.tool, *argv], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL)
        line = out.stdout.strip().splitlines()[-1] if out.stdout.strip() else ""
        values = line.split()
        figures = {values[i]: float(values[i + 1]) for i in range(0, len(values) - 1, 2)}
        if out.returncode != 0 or "ms" not in figures:
            sys.exit(f"bench: installbench {' '.join(argv)} failed: {out.stdout} {out.stderr}")
        return figures

    def timed(self, argv):
        start = time.perf_counter()
        subprocess.run(self.pin + argv, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        return (time.perf_counter() - start) * 1000

    def clean_machine(self):
        """What an install leaves, gone before the next one."""
        (self.system32 / (NAME + ".scr")).unlink(missing_ok=True)
        shutil.rmtree(self.system32 / (NAME + " dir"), ignore_errors=True)
        shutil.rmtree(self.floor_target, ignore_errors=True)

    def check_installed(self, who):
        folder = self.system32 / (NAME + " dir")
        expected = ["harbour.swf", "backdrop.bmp", "ambient.wav", "saver.dat", NAME + ".scf", "saver1.dll"]
        missing = [n for n in expected if not (folder / n).is_file()]
        if not (self.system32 / (NAME + ".scr")).is_file():
            missing.append(NAME + ".scr")
        if missing:
            sys.exit(f"bench: {who} did not install {missing}")


def size_breakdown(saverpack, ours, nsis, payload):
    """Where our installer's bytes go next to NSIS's, group by group; NSIS's
    share of each is estimated as the file's deflate at level 9 (what its
    zlib compressor writes)."""
    import json
    report = json.loads(subprocess.run([str(saverpack), "inspect", str(ours), "--json"], check=True,
                                       capture_output=True, text=True).stdout)
    groups = {"module": ["module"], "libraries": ["saver1.dll", "saver2.dll"], "movies": [".scf", ".swf"],
              "bitmap": ["backdrop.bmp"], "sound": ["ambient.wav"], "licence texts": ["licences"]}

    def group_of(name):
        for g, keys in groups.items():
            if any(k in name for k in keys):
                return g
        return None

    ours_by = {g: 0 for g in groups}
    raw_by = {g: 0 for g in groups}
    for slot in report["slots"]:
        g = group_of(slot.get("name", "").replace(NAME + ".scr", "module"))
        if g:
            ours_by[g] += slot.get("stored", 0)
    for entry in report["dataFile"]["entries"]:
        g = group_of(entry["name"])
        if g:
            ours_by[g] += entry["storedSize"]
    zlib_by = {g: 0 for g in groups}
    for f in payload_files(payload):
        g = group_of(str(f.relative_to(payload)).replace("module.scr", "module"))
        if g:
            data = f.read_bytes()
            raw_by[g] += len(data)
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            zlib_by[g] += len(c.compress(data) + c.flush())
    lines = [f"  {'size by group':<26} {'raw':>10} {'ours':>10} {'zlib-9':>10}  difference"]
    for g in groups:
        lines.append(f"  {g:<26} {raw_by[g]:>10,} {ours_by[g]:>10,} {zlib_by[g]:>10,}  {ours_by[g] - zlib_by[g]:>+10,}")
    rest_ours = ours.stat().st_size - sum(ours_by.values())
    rest_nsis = nsis.stat().st_size - sum(zlib_by.values())
    lines.append(f"  {'stub, directory, rest':<26} {'':>10} {rest_ours:>10,} {rest_nsis:>10,}  {rest_ours - rest_nsis:>+10,}"
                 "   (ours: the stub fixed at the package offset, impborl.dll, picture, licence;"
                 " NSIS: its stub and headers)")
    return "\n".join(lines)


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def summary(values):
    return min(values), statistics.median(values)


def row(label, ours, theirs=None, unit="ms", fmt="{:9.1f}"):
    lo, med = summary(ours)
    text = f"  {label:<40} {fmt.format(lo)} {fmt.format(med)} {unit:<3}"
    if theirs:
        tlo, tmed = summary(theirs)
        text += f"   NSIS {fmt.format(tlo)} {fmt.format(tmed)}   ratio {lo / tlo:5.2f} {med / tmed:5.2f}"
    return text


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", type=Path, required=True)
    p.add_argument("--win32", type=Path, required=True)
    p.add_argument("--saverpack", type=Path, required=True)
    p.add_argument("--examples", type=Path, required=True)
    p.add_argument("--runs", type=int, default=9)
    p.add_argument("--cpu", type=int, default=1)
    args = p.parse_args()

    build = args.build
    payload = build / "payload"
    make_payload(payload, args.examples)
    bench = Bench(args)
    bench.floor_target = bench.prefix / "drive_c" / "floor"
    (build / "bench.toml").write_text(MANIFEST.format(name=NAME))
    for item in ["module.scr", "saver1.dll", "saver2.dll", NAME + ".scf", "license.txt", "installer.bmp",
                 "settings.bin", "data"]:
        link = build / item
        if not link.exists():
            link.symlink_to(Path("payload") / item)
    ours = build / "ours.exe"
    nsis = build / "nsis-zlib.exe"
    (build / "nsis-zlib.nsi").write_text(
        NSIS_SCRIPT.format(compressor="zlib", name=NAME, out=nsis.resolve(), payload=payload.resolve()))

    payload_bytes = sum(f.stat().st_size for f in payload_files(payload))
    print(f"payload: {payload_bytes:,} bytes in {len(payload_files(payload))} files "
          f"(+ licence {(payload / 'license.txt').stat().st_size:,} and picture "
          f"{(payload / 'installer.bmp').stat().st_size:,} in our package)")

    load_before = os.getloadavg()[0]
    # Builder: alternating, pinned.
    build_ours, build_nsis = [], []
    for _ in range(max(3, args.runs // 2)):
        build_ours.append(bench.timed([str(args.saverpack), "build", str(build / "bench.toml"), "-o", str(ours)]))
        build_nsis.append(bench.timed(["makensis", "-V1", str(build / "nsis-zlib.nsi")]))

    runs = {k: [] for k in ["ours", "nsis", "floor", "nothing", "window", "ready", "selfcopy"]}
    memory = {k: [] for k in ["ours", "nsis", "nothing"]}
    ours_w, nsis_w = windows_path(ours), windows_path(nsis)
    floor_src, floor_dst = windows_path(make_floor_set(build, payload)), "C:\\floor"
    # Warm-up: the page cache and the server's view of the files.
    bench.clean_machine()
    for argv in (["quiet", ours_w, "/q"], ["quiet", nsis_w, "/S"]):
        bench.wine(*argv)
        bench.clean_machine()
    for i in range(args.runs):
        for case in ("ours", "nsis", "floor", "nothing", "window"):
            bench.clean_machine()
            if case == "ours":
                r = bench.wine("quiet", ours_w, "/q")
            elif case == "nsis":
                r = bench.wine("quiet", nsis_w, "/S")
            elif case == "floor":
                r = bench.wine("quiet", windows_path(bench.tool), "copy", floor_src, floor_dst)
            elif case == "nothing":
                r = bench.wine("quiet", windows_path(bench.tool), "nothing")
            else:
                r = bench.wine("quiet", windows_path(bench.tool), "window")
            if case in ("ours", "nsis"):
                if r["exit"] != 0:
                    sys.exit(f"bench: {case} ended with {r['exit']}")
                bench.check_installed(case)
            runs[case].append(r["ms"])
        runs["selfcopy"].append(bench.wine("copyfile", ours_w, "C:\\windows\\temp\\selfcopy.dat")["ms"])
        bench.clean_machine()
        runs["ready"].append(bench.wine("ready", ours_w, CAPTION)["ms"])
    for _ in range(3):
        for case, argv in (("ours", ["memory", ours_w, "/q"]), ("nsis", ["memory", nsis_w, "/S"]),
                           ("nothing", ["memory", windows_path(bench.tool), "nothing"])):
            bench.clean_machine()
            memory[case].append(bench.wine(*argv)["peak"] / 1048576)
    bench.clean_machine()
    start_up = statistics.median(runs["nothing"])
    window_start_up = statistics.median(runs["window"])

    print(f"machine: {platform_line()}; Wine {wine_version()}; pinned to CPU {args.cpu}; "
          f"{args.runs} runs each, alternating, warm Wine server")
    print(f"load average (1 min) {load_before:.2f} before the runs, {os.getloadavg()[0]:.2f} after")
    print(f"  {'':<40} {'min':>9} {'median':>9}")
    print(row("build (saverpack / makensis zlib)", build_ours, build_nsis))
    print(row("installer size", [ours.stat().st_size / 1000], [nsis.stat().st_size / 1000], "KB"))
    print(row("quiet install", runs["ours"], runs["nsis"]))
    print(row("  floor: copy of the payload", runs["floor"]))
    print(row("  Wine start-up (empty program)", runs["nothing"]))
    print(row("start to the ready window", runs["ready"]))
    print(row("  self-copy (CopyFile of ours)", runs["selfcopy"]))
    print(row("  an empty window (Wine's GUI start)", runs["window"]))
    print(row("  own work beyond copy + empty program", [r - s - start_up for r, s in zip(runs["ready"], runs["selfcopy"])]))
    print(row("  own work beyond copy + empty window", [r - s - window_start_up
                                                        for r, s in zip(runs["ready"], runs["selfcopy"])]))
    print(row("peak working set, quiet", memory["ours"], memory["nsis"], "MiB", "{:9.2f}"))
    print(row("  an empty program's", memory["nothing"], None, "MiB", "{:9.2f}"))
    print(f"  quiet install / floor (medians): {statistics.median(runs['ours']) / statistics.median(runs['floor']):.2f}")
    print(size_breakdown(args.saverpack, ours, nsis, payload))


def platform_line():
    model = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} cores, Linux {os.uname().release}"


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()


if __name__ == "__main__":
    main()
