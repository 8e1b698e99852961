"""Reads an XLSX file with openpyxl (the oracle) and prints its sheets as JSON:
name, cells by reference with value, type and boldness, and the ZIP entries'
modification times."""
import json
import sys
import zipfile

import openpyxl

path = sys.argv[1]
book = openpyxl.load_workbook(path)
sheets = []
for sheet in book.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            cells[cell.coordinate] = {"value": cell.value, "type": cell.data_type, "bold": bool(cell.font.b)}
    sheets.append({"name": sheet.title, "cells": cells})
with zipfile.ZipFile(path) as archive:
    times = sorted({"%04d-%02d-%02dT%02d:%02d:%02d" % entry.date_time for entry in archive.infolist()})
print(json.dumps({"sheets": sheets, "times": times}, ensure_ascii=False))
