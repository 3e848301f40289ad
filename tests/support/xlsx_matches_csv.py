#!/usr/bin/env python3
"""Reads a workbook with an independent reader (openpyxl) and compares it cell
by cell with the CSV the same command wrote: the same sheet name, header and
rows; text cells are text (a CSV guard "'" before = + - @ is not part of it),
amounts numbers with two decimals, percentages numbers in a percent format
whose value x 100 is the CSV's, days whole numbers, dates dates; an empty CSV
cell is an empty cell. The header row is frozen and has filters.
Usage: xlsx_matches_csv.py WORKBOOK CSV SHEET; exit 0 when they match."""
import csv
import datetime
import io
import sys

import openpyxl


def german(value):
    """1190.5 -> "1190,50", as the CSV writes amounts."""
    return f"{value:.2f}".replace(".", ",")


def check(book_path, csv_path, sheet_name):
    problems = []
    book = openpyxl.load_workbook(book_path)
    if book.sheetnames != [sheet_name]:
        return [f"sheets {book.sheetnames}, expected [{sheet_name!r}]"]
    ws = book[sheet_name]
    if ws.freeze_panes != "A2":
        problems.append(f"frozen at {ws.freeze_panes!r}, expected the header row (A2)")
    if not ws.auto_filter or not ws.auto_filter.ref or not ws.auto_filter.ref.startswith("A1:"):
        problems.append(f"no filter on the header row ({ws.auto_filter.ref!r})")
    with open(csv_path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(io.StringIO(f.read()), delimiter=";"))
    cells = [[c for c in row] for row in ws.iter_rows()]
    if len(cells) != len(rows):
        problems.append(f"{len(cells)} rows in the workbook, {len(rows)} in the CSV")
    for r, (book_row, csv_row) in enumerate(zip(cells, rows), start=1):
        width = max(len(csv_row), len(book_row))
        for c in range(width):
            want = csv_row[c] if c < len(csv_row) else ""
            cell = book_row[c] if c < len(book_row) else None
            value = cell.value if cell is not None else None
            where = f"row {r}, column {c + 1} ({rows[0][c] if c < len(rows[0]) else '?'})"
            if want == "":
                if value not in (None, ""):
                    problems.append(f"{where}: {value!r} where the CSV is empty")
                continue
            if r == 1 or isinstance(value, str):
                text = want[1:] if want[:2] in ("'=", "'+", "'-", "'@") else want
                if value != text:
                    problems.append(f"{where}: text {value!r}, CSV {want!r}")
                continue
            fmt = cell.number_format
            if isinstance(value, datetime.datetime):
                if value.strftime("%d.%m.%Y") != want or not cell.is_date:
                    problems.append(f"{where}: date {value!r}, CSV {want!r}")
            elif isinstance(value, bool) or not isinstance(value, (int, float)):
                problems.append(f"{where}: {value!r} of type {type(value).__name__}, CSV {want!r}")
            elif "%" in fmt:
                if german(value * 100) != want:
                    problems.append(f"{where}: percent {value!r} ({fmt}), CSV {want!r}")
            elif fmt == "0":
                if not float(value).is_integer() or str(int(value)) != want:
                    problems.append(f"{where}: days {value!r}, CSV {want!r}")
            elif fmt == "#,##0.00":
                if german(value) != want:
                    problems.append(f"{where}: amount {value!r}, CSV {want!r}")
            else:
                problems.append(f"{where}: number {value!r} in format {fmt!r}, CSV {want!r}")
    return problems


if __name__ == "__main__":
    found = check(sys.argv[1], sys.argv[2], sys.argv[3])
    for p in found:
        print(p)
    sys.exit(1 if found else 0)
