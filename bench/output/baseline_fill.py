#!/usr/bin/python3
"""The same filling of the platform's template done the common Python way with openpyxl:
load the template, write the rows from row 4 of the two sheets as text, save. The rows come
from the tab-separated text digital_workbook_bench writes; reading it is not timed. Prints
the seconds of load, fill and save.

    baseline_fill.py TEMPLATE ROWS_TSV OUTPUT
"""
import sys
import time
import warnings

import openpyxl

# The columns of the program's fields, in the order of its rows' cells.
INVOICE_COLUMNS = ["A", "B", "D", "F", "G", "K", "Q", "R", "S", "T", "W", "AL", "AM"]
DETAIL_COLUMNS = ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"]


def main():
    template, rows_path, output = sys.argv[1:4]
    with open(rows_path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    start = time.perf_counter()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(template)
    sheets = {"1": (book["1-发票基本信息"], INVOICE_COLUMNS), "2": (book["2-发票明细信息"], DETAIL_COLUMNS)}
    next_row = {"1": 4, "2": 4}
    for row in rows:
        sheet, columns = sheets[row[0]]
        r = next_row[row[0]]
        next_row[row[0]] = r + 1
        for column, value in zip(columns, row[1:]):
            if value:
                cell = sheet[f"{column}{r}"]
                cell.value = value
                cell.number_format = "@"
    book.save(output)
    print(f"{time.perf_counter() - start:.4f}")


if __name__ == "__main__":
    main()
