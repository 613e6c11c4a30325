#!/usr/bin/python3
"""Makes the three bank statements the reconciliation tests read.

Each statement is of a made-up bank and holds the same lines, written the way
that bank's internet banking writes them:

  statement_azmoon.xlsx   two title rows, headings typed on a Persian keyboard
                          (PERSIAN YEH, KEHEH), dates as Excel date cells
                          (one as Solar text), amounts as numbers and one as
                          text; the title inline, the other texts shared
  statement_nemooneh.xls  BIFF8 (Excel 97-2003), headings with ARABIC YEH,
                          «شماره سند» for the number, Solar date texts, one
                          amount in Persian digits with «ريال»
  statement_sample.csv    Windows-1256, ";" between fields, headings no rule
                          names (the test maps them), dates as yy/mm/dd,
                          one amount with «ريال»

FreeXL only reads .xls, and no writer of the format is at hand, so this
script writes one itself: a BIFF8 workbook stream (BOF, code page, the
sheet's entry, the shared strings, EOF; then the sheet with its cells) inside
an OLE2 compound file of 512-byte sectors. The stream is padded past 4096
bytes with a WRITEACCESS record, so that it lives in ordinary sectors and
the file needs no mini stream.

Run from this folder: /usr/bin/python3 make_statements.py (Debian's python3-openpyxl).
The files are committed; run it again only to change them.
"""
import datetime
import re
import struct
import zipfile

import openpyxl

# Lines: (Solar date, description, number, withdrawal, deposit, balance)
LINES = [
    ("1403/02/01", "مانده از قبل", "", None, None, 90000000),
    ("1403/02/05", "پرداخت چک", "100231", 15000000, None, 75000000),
    ("1403/02/08", "واريز چک", "5550012", None, 6400000, 81400000),
    ("1403/02/12", "پرداخت چک", "", 8500000, None, 72900000),
    ("1403/02/16", "پرداخت چک", "", 3000000, None, 69900000),
    ("1403/02/21", "برگشت چک به علت کسر موجودي", "100235", 0, None, 69900000),
    ("1403/02/25", "کارمزد خدمات", "", 777000, None, 69123000),
    ("1403/02/26", "واريز نقدي", "", None, 1000000, 70123000),
]

# 1403/02/01 is 2024-04-20.
FIRST_DAY = datetime.date(2024, 4, 20)


def gregorian(solar):
    """The Gregorian day of a Solar date of Ordibehesht 1403 (all the lines are)."""
    y, m, d = (int(p) for p in solar.split("/"))
    assert (y, m) == (1403, 2)
    return FIRST_DAY + datetime.timedelta(days=d - 1)


def persian_digits(text):
    return text.translate(str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹"))


def make_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "صورتحساب"
    ws.append(["بانک آزمون - صورتحساب سپرده جاري"])
    ws.append(["شماره حساب", "0101-22-333"])
    ws.append(["رديف", "تاریخ", "شرح", "شماره چک", "برداشت", "واریز", "مانده"])
    for i, (date, desc, number, out, into, balance) in enumerate(LINES, 1):
        day = gregorian(date)
        cell_date = date if i == 5 else datetime.datetime(day.year, day.month, day.day)
        amount_out = "8,500,000" if out == 8500000 else out
        ws.append([i, cell_date, desc, int(number) if number else None, amount_out, into, balance])
    for row in ws.iter_rows(min_row=4, min_col=2, max_col=2):
        for c in row:
            if isinstance(c.value, datetime.datetime):
                c.number_format = "yyyy-mm-dd"
    wb.save(path)
    shared_strings(path)


def shared_strings(path):
    """This openpyxl writes every text inline; Excel and the banks keep them in
    xl/sharedStrings.xml. The texts of the rows below the title move there, so
    that the workbook has both kinds."""
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    strings = []

    def share(m):
        if m.group(2) == "A1":
            return m.group(0)
        text = m.group(4)
        if text not in strings:
            strings.append(text)
        return f'<c r="{m.group(2)}"{m.group(3)} t="s"><v>{strings.index(text)}</v></c>'

    sheet = re.sub(r'(<c r="([A-Z]+[0-9]+)"([^>]*?) t="inlineStr"><is><t>(.*?)</t></is></c>)', share, sheet)
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
    items = "".join(f"<si><t>{t}</t></si>" for t in strings)
    parts["xl/sharedStrings.xml"] = (
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        f'count="{len(strings)}" uniqueCount="{len(strings)}">{items}</sst>'
    ).encode()
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        b"</Types>",
        b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
        b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>',
    )
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        b"</Relationships>",
        b'<Relationship Id="rIdSst" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        b'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    )
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


# ---- BIFF8 -------------------------------------------------------------------


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def xl_string16(text):
    """XLUnicodeString: 16-bit count, flags (1: UTF-16), the characters."""
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


def biff8_workbook(rows):
    """The Workbook stream of one sheet; `rows` are lists of str, int or None."""
    strings = []
    for row in rows:
        for v in row:
            if isinstance(v, str) and v not in strings:
                strings.append(v)
    bof_globals = record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0x06))
    codepage = record(0x0042, struct.pack("<H", 1200))
    datemode = record(0x0022, struct.pack("<H", 0))
    sst_count = sum(1 for row in rows for v in row if isinstance(v, str))
    sst = record(0x00FC, struct.pack("<II", sst_count, len(strings)) + b"".join(xl_string16(s) for s in strings))
    sheet_name = "Sheet1"

    def boundsheet(position):
        name = struct.pack("<BB", len(sheet_name), 1) + sheet_name.encode("utf-16-le")
        return record(0x0085, struct.pack("<IBB", position, 0, 0) + name)

    head = bof_globals + codepage + datemode
    tail = sst + record(0x000A)
    # Padding, so that the stream is larger than the mini stream cutoff.
    pad_len = max(0, 4200 - len(head) - len(boundsheet(0)) - len(tail))
    padding = record(0x005C, b" " * pad_len) if pad_len else b""
    globals_size = len(head) + len(padding) + len(boundsheet(0)) + len(tail)
    globals_part = head + padding + boundsheet(globals_size) + tail

    cells = b""
    columns = max(len(r) for r in rows)
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, str):
                cells += record(0x00FD, struct.pack("<HHHI", r, c, 0, strings.index(v)))
            else:
                cells += record(0x0203, struct.pack("<HHHd", r, c, 0, float(v)))
    sheet = (
        record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0x06))
        + record(0x0200, struct.pack("<IIHHH", 0, len(rows), 0, columns, 0))
        + cells
        + record(0x000A)
    )
    return globals_part + sheet


def compound_file(stream, name="Workbook"):
    """An OLE2 compound file (version 3) holding one stream of at least 4096 bytes."""
    assert len(stream) >= 4096
    sector = 512
    ENDOFCHAIN, FREESECT, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    data = stream + b"\0" * (-len(stream) % sector)
    stream_sectors = len(data) // sector
    dir_sector = stream_sectors
    fat_sector = stream_sectors + 1
    assert fat_sector < 128

    def entry(entry_name, kind, child, start, size):
        encoded = (entry_name + "\0").encode("utf-16-le") if entry_name else b""
        return (
            encoded.ljust(64, b"\0")
            + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child)
            + b"\0" * 16
            + struct.pack("<I", 0)
            + b"\0" * 16
            + struct.pack("<III", start, size, 0)
        )

    directory = (
        entry("Root Entry", 5, 1, ENDOFCHAIN, 0)
        + entry(name, 2, NOSTREAM, 0, len(stream))
        + entry("", 0, NOSTREAM, 0, 0)
        + entry("", 0, NOSTREAM, 0, 0)
    )
    fat = [i + 1 for i in range(stream_sectors - 1)] + [ENDOFCHAIN, ENDOFCHAIN, FATSECT]
    fat += [FREESECT] * (128 - len(fat))
    header = (
        bytes.fromhex("D0CF11E0A1B11AE1")
        + b"\0" * 16
        + struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6)
        + b"\0" * 6
        + struct.pack("<IIIIIIII", 0, 1, dir_sector, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN)
        + struct.pack("<I", 0)
        + struct.pack("<109I", fat_sector, *([FREESECT] * 108))
    )
    assert len(header) == 512
    return header + data + directory + struct.pack("<128I", *fat)


def make_xls(path):
    rows = [["بانک نمونه - گردش حساب"], [], ["تاريخ", "شماره سند", "شرح", "برداشت", "واريز", "مانده"]]
    for date, desc, number, out, into, balance in LINES:
        amount_out = persian_digits("8٬500٬000") + " ريال" if out == 8500000 else out
        rows.append([date, number or None, desc, amount_out, into, balance])
    with open(path, "wb") as f:
        f.write(compound_file(biff8_workbook(rows)))


def make_csv(path):
    lines = ["روز;سريال;عنوان عمليات;خروج;ورود;باقيمانده"]
    for date, desc, number, out, into, balance in LINES:
        short = date[2:]

        def amount(v):
            return "" if v is None else f"{v:,}"

        # Windows-1256 has no Persian digits: the bank writes «ريال» instead.
        out_text = amount(out) + " ريال" if out == 3000000 else amount(out)
        lines.append(";".join([short, number, desc, out_text, amount(into), amount(balance)]))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1256"))


if __name__ == "__main__":
    make_xlsx("statement_azmoon.xlsx")
    make_xls("statement_nemooneh.xls")
    make_csv("statement_sample.csv")
