# SPDX-License-Identifier: GPL-3.0-or-later
"""What a spreadsheet reads in a workbook, one fact a line, fields parted by tabs, for
xlsx_own_test.cpp to compare: the archive checked whole (zipfile), the sheets, the cells and the
frozen panes as openpyxl reads them, and the chart's essentials from its XML.

    python3 xlsx_dump.py FILE.xlsx    -> lines; exit 77 where openpyxl is not installed
    python3 xlsx_dump.py --zip FILE   -> one line an entry: name, size, CRC, its extra fields
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def out(*fields):
    print("\t".join(str(f) for f in fields))


def dump_zip(path):
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        out("testzip", "ok" if bad is None else "bad " + bad)
        for info in z.infolist():
            out("entry", info.filename, info.file_size, "%08x" % info.CRC, info.extra.hex(), z.read(info).decode("latin-1"))


def text_of(element):
    return "".join(t.text or "" for t in element.iter(A + "t")) if element is not None else "-"


def dump_chart(xml):
    root = ET.fromstring(xml)
    chart = root.find(C + "chart")
    out("title", text_of(chart.find(C + "title")))
    plot = chart.find(C + "plotArea")
    for scatter in plot.findall(C + "scatterChart"):
        out("style", scatter.find(C + "scatterStyle").get("val"))
        for i, ser in enumerate(scatter.findall(C + "ser")):
            out("series", i, "name", ser.find(C + "tx/" + C + "v").text)
            out("series", i, "x", ser.find(C + "xVal/" + C + "numRef/" + C + "f").text)
            out("series", i, "y", ser.find(C + "yVal/" + C + "numRef/" + C + "f").text)
            marker = ser.find(C + "marker")
            symbol = marker.find(C + "symbol").get("val") if marker is not None else "-"
            size = marker.find(C + "size") if marker is not None else None
            out("series", i, "marker", symbol, size.get("val") if size is not None else "-")
            line = ser.find(C + "spPr/" + A + "ln")
            out("series", i, "line", "none" if line is not None and line.find(A + "noFill") is not None else "drawn")
    for axis in plot.findall(C + "valAx"):
        name = {"b": "x", "l": "y"}[axis.find(C + "axPos").get("val")]
        out("axis", name, "title", text_of(axis.find(C + "title")))
        out("axis", name, "orientation", axis.find(C + "scaling/" + C + "orientation").get("val"))
        out("axis", name, "crosses", axis.find(C + "crosses").get("val"))
        out("axis", name, "gridlines", "yes" if axis.find(C + "majorGridlines") is not None else "no")
    out("legend", chart.find(C + "legend/" + C + "legendPos").get("val"))


def dump_workbook(path):
    try:
        import openpyxl
    except ImportError:
        sys.exit(77)
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        out("testzip", "ok" if bad is None else "bad " + bad)
        for name in sorted(n for n in z.namelist() if n.startswith("xl/charts/")):
            dump_chart(z.read(name))
    book = openpyxl.load_workbook(path)
    for sheet in book.sheetnames:
        kind = "chart" if sheet in [c.title for c in book.chartsheets] else "work"
        out("sheet", sheet, kind)
    out("active", book.active.title)
    for sheet in book.chartsheets:
        out("charts", sheet.title, len(sheet._charts))
    for sheet in book.worksheets:
        out("freeze", sheet.title, sheet.freeze_panes)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if cell.data_type == "n":
                    out("cell", sheet.title, cell.coordinate, "n", repr(float(cell.value)))
                else:
                    out("cell", sheet.title, cell.coordinate, cell.data_type, cell.value)


if __name__ == "__main__":
    if sys.argv[1] == "--zip":
        dump_zip(sys.argv[2])
    else:
        dump_workbook(sys.argv[1])
