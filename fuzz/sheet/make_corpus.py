#!/usr/bin/python3
"""Fills the seed corpora from the reader's fixtures (tests/fixtures/sheet)."""
import os
import shutil
import zipfile

import xlrd.compdoc

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures", "sheet")

XLS = ["empty-xlwt.xls", "kinds-gnumeric.xls"]
XLSX = ["handmade.xlsx", "empty-openpyxl.xlsx", "kinds-openpyxl.xlsx", "kinds-xlsxwriter.xlsx",
        "kinds-libreoffice.xlsx", "whole-grid-declared-out-of-order.xlsx", "shared-string-empty-value.xlsx",
        "sheet-entry-without-id.xlsx", "iso-values-1904.xlsx"]
MAX_PART = 12 * 1024  # the long text of the kinds sheets makes its parts big seeds


def put(corpus, name, data):
    os.makedirs(os.path.join(HERE, corpus), exist_ok=True)
    with open(os.path.join(HERE, corpus, name), "wb") as f:
        f.write(data)


def main():
    for corpus in ("corpus-xls", "corpus-xlsx", "corpus-biff", "corpus-ooxml"):
        shutil.rmtree(os.path.join(HERE, corpus), ignore_errors=True)
    for name in XLS:
        with open(os.path.join(FIXTURES, name), "rb") as f:
            data = f.read()
        put("corpus-xls", name, data)
        put("corpus-biff", name + ".Workbook", bytes(xlrd.compdoc.CompDoc(data).get_named_stream("Workbook")))
    for name in XLSX:
        path = os.path.join(FIXTURES, name)
        with open(path, "rb") as f:
            put("corpus-xlsx", name, f.read())
        with zipfile.ZipFile(path) as z:
            for member in z.namelist():
                part = member.startswith("xl/worksheets/") or member.endswith("sharedStrings.xml")
                if part and z.getinfo(member).file_size <= MAX_PART:
                    put("corpus-ooxml", name + "." + member.replace("/", "_"), z.read(member))


if __name__ == "__main__":
    main()
