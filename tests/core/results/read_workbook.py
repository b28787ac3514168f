#!/usr/bin/python3
"""Prints a workbook as JSON, read by openpyxl (an independent reader of .xlsx files): for each
sheet in order its name, frozen cell, column widths and every cell that holds a value, with the
value's type as openpyxl sees it (number, text, date), its number format and whether it is bold.

Usage: read_workbook.py WORKBOOK.xlsx
"""
import datetime
import json
import sys

import openpyxl


def cell_json(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        kind, value = "date", value.date().isoformat()
    elif isinstance(value, bool):
        kind = "bool"
    elif isinstance(value, (int, float)):
        kind, value = "number", float(value)
    else:
        kind, value = "text", str(value)
    return {"type": kind, "value": value, "format": cell.number_format, "bold": bool(cell.font.b)}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheets = []
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = cell_json(cell)
        widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
        sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "widths": widths, "cells": cells})
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main()
