#!/usr/bin/env python3
"""Reads the desktop clipboard the grid's copy left, with xclip, and
compares it with what the grid showed (expected.json in the folder given):
the TARGETS on offer, the text through the csv module (TAB separated), the
CSV (";" separated, quoted) and the RTF through LibreOffice headless
converted to flat ODF. Exits non-zero with a message at the first
difference."""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

folder = sys.argv[1]
expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
table = [expected["titles"]] + expected["rows"]
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def clip(target):
    return subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                          check=True, capture_output=True, timeout=60).stdout


targets = clip("TARGETS").decode().split()
for wanted in ("UTF8_STRING", "text/csv", "text/rtf",
               "application/x-station-clipboard;format=VCLDBIF"):
    if wanted not in targets:
        failures.append(f"TARGETS lack {wanted}: {targets}")

text = clip("UTF8_STRING").decode("utf-8")
open(os.path.join(folder, "clipboard.txt"), "w", encoding="utf-8", newline="").write(text)
check("text", list(csv.reader(io.StringIO(text, newline=""), delimiter="\t",
                              quoting=csv.QUOTE_NONE)), table)

csv_bytes = clip("text/csv")
open(os.path.join(folder, "clipboard.csv"), "wb").write(csv_bytes)
check("csv ends before the 0", csv_bytes.endswith(b"\0"), False)
check("csv", list(csv.reader(io.StringIO(csv_bytes.decode("utf-8"), newline=""), delimiter=";")),
      table)

rtf = clip("text/rtf")
open(os.path.join(folder, "clipboard.rtf"), "wb").write(rtf)
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    failures.append("LibreOffice is not installed")
else:
    NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    T, TX = "{%s}" % NS["table"], "{%s}" % NS["text"]
    work = tempfile.mkdtemp(prefix="impexp-clip-lo-")
    try:
        subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", "fodt", "--outdir", work,
                        os.path.join(folder, "clipboard.rtf")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=600)

        def paragraph_text(element):
            out = element.text or ""
            for child in element:
                if child.tag == TX + "s":
                    out += " " * int(child.get(TX + "c", "1"))
                else:
                    out += paragraph_text(child)
                out += child.tail or ""
            return out

        root = ET.parse(os.path.join(work, "clipboard.fodt")).getroot()
        rows = []
        for row in root.iter(T + "table-row"):
            rows.append(["\n".join(paragraph_text(p) for p in cell.findall("text:p", NS))
                         .replace("\u2006 ", " ")
                         for cell in row if cell.tag == T + "table-cell"])
        check("rtf", rows, table)
    finally:
        shutil.rmtree(work, ignore_errors=True)

for f in failures:
    print("read_clipboard:", f)
sys.exit(1 if failures else 0)
