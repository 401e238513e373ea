#!/usr/bin/env python3
"""Reads the end-to-end exports back with readers of their own and compares
every caption, value and footer with what the grid showed (expected.json).

Text and CSV through the csv module, HTML through html.parser (table, spans,
colours), RTF and the spreadsheet through LibreOffice headless converted to
flat ODF. Exits non-zero with a message at the first difference."""

import csv
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

folder = sys.argv[1]
expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
titles, rows, footers = expected["titles"], expected["rows"], expected["footers"]
columns = len(titles)
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def check_table(what, table):
    check(f"{what} line count", len(table), len(rows) + 2)
    if len(table) != len(rows) + 2:
        return
    check(f"{what} titles", table[0], titles)
    for i, row in enumerate(rows):
        if table[i + 1] != row:
            check(f"{what} record {i + 1}", table[i + 1], row)
            return
    check(f"{what} footer", table[-1], footers)


# ---- text and CSV ----
for name, dialect in (("export.txt", dict(delimiter="\t", quoting=csv.QUOTE_NONE)),
                      ("export.csv", dict(delimiter=";"))):
    with open(os.path.join(folder, name), encoding="utf-8", newline="") as f:
        check_table(name, list(csv.reader(f, **dialect)))


# ---- HTML ----
class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = dict(attrs)
            self.cell["text"] = ""
            self.rows[-1].append(self.cell)

    def handle_endtag(self, tag):
        if tag == "td":
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data


parser = Table()
parser.feed(open(os.path.join(folder, "export.html"), encoding="utf-8").read())
html_rows = parser.rows
check("html row count", len(html_rows), len(rows) + 3)
if len(html_rows) == len(rows) + 3:
    upper, leaves = html_rows[0], html_rows[1]
    check("html upper titles", [(c["text"], c.get("colspan"), c.get("rowspan")) for c in upper],
          [("SN", None, "2"), ("Time", None, "2"), ("通道", "64", None)])
    check("html leaf titles", [c["text"] for c in leaves], [t.split("|")[1] for t in titles[2:]])
    for i, row in enumerate(rows):
        got = [c["text"].replace("\xa0", "") for c in html_rows[i + 2]]
        if got != row:
            check(f"html record {i + 1}", got, row)
            break
    check("html footer", [c["text"].replace("\xa0", "") for c in html_rows[-1]], footers)
    check("html record colours", {c.get("bgcolor") for r in html_rows[2:-1] for c in r}, {"#FFFFFF"})

# ---- RTF and spreadsheet through LibreOffice ----
# LibreOffice takes minutes over 66,000 RTF cells on a loaded machine: it
# runs when asked (STATION_EXPORT_LIBREOFFICE=1).
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not os.environ.get("STATION_EXPORT_LIBREOFFICE"):
    print("read_exports: RTF and spreadsheet read back only with STATION_EXPORT_LIBREOFFICE=1")
elif not soffice:
    failures.append("LibreOffice is not installed (soffice not on the PATH)")
else:
    NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    T = "{%s}" % NS["table"]
    O = "{%s}" % NS["office"]
    work = tempfile.mkdtemp(prefix="impexp-lo-")
    try:
        for source, target in (("export.rtf", "fodt"), ("export.xls", "fods")):
            subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless",
                            "--convert-to", target, "--outdir", work,
                            os.path.join(folder, source)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=600)

        TX = "{%s}" % NS["text"]

        def paragraph_text(element):
            # Runs of blanks are <text:s text:c="n"/> elements in ODF.
            out = element.text or ""
            for child in element:
                if child.tag == TX + "s":
                    out += " " * int(child.get(TX + "c", "1"))
                elif child.tag == TX + "tab":
                    out += "\t"
                else:
                    out += paragraph_text(child)
                out += child.tail or ""
            return out

        def cell_text(cell):
            return "\n".join(paragraph_text(p) for p in cell.findall("text:p", NS))

        def table_rows(root):
            result = []
            for row in root.iter(T + "table-row"):
                cells = []
                for cell in row:
                    if cell.tag not in (T + "table-cell", T + "covered-table-cell"):
                        continue
                    repeat = int(cell.get(T + "number-columns-repeated", "1"))
                    cells += [cell] * min(repeat, columns)
                result.append(cells[:columns])
            return result

        # RTF: two title levels (a group's caption in its first cell only).
        doc = table_rows(ET.parse(os.path.join(work, "export.fodt")).getroot())
        # LibreOffice's RTF reader turns each blank of a run of blanks into
        # U+2006 and a blank; the file holds the plain blanks.
        texts = [[cell_text(c).replace("\u2006 ", " ") for c in r] for r in doc]
        check("rtf row count", len(texts), len(rows) + 3)
        if len(texts) == len(rows) + 3:
            check("rtf upper titles", texts[0], ["SN", "Time", "通道"] + [""] * 63)
            check("rtf leaf titles", texts[1], ["", ""] + [t.split("|")[1] for t in titles[2:]])
            check_table("rtf", [titles] + texts[2:])

        # Spreadsheet: whole captions, SN a number, the footers numbers.
        sheet = table_rows(ET.parse(os.path.join(work, "export.fods")).getroot())
        sheet = [r for r in sheet if any(cell_text(c) for c in r)]
        texts = [[cell_text(c) for c in r] + [""] * (columns - len(r)) for r in sheet]
        check_table("xls", texts)
        if len(sheet) == len(rows) + 2:
            kinds = {c.get(O + "value-type") for r in sheet[1:] for c in r[:1]}
            check("xls SN cells", kinds, {"float"})
            check("xls footer values", [sheet[-1][0].get(O + "value"), sheet[-1][1].get(O + "value")],
                  ["500500", "1000"])
    finally:
        shutil.rmtree(work, ignore_errors=True)

for f in failures:
    print("read_exports:", f)
sys.exit(1 if failures else 0)
