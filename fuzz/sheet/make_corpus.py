#!/usr/bin/python3
"""Fills the seed corpora from the reader's fixtures (tests/fixtures/sheet)."""
import os
import shutil
import zipfile

import xlrd.compdoc

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures", "sheet")

# The encrypted ones take the fuzzers through the decryption; the recovered ones through
# the paths that read damaged files.
XLS = ["empty-xlwt.xls", "kinds-gnumeric.xls", "encrypted-rc4.xls", "encrypted-cryptoapi.xls",
       "recovered-short-string.xls", "recovered-sheet-offsets.xls", "kinds-gnumeric95.xls"]
XLSX = ["handmade.xlsx", "empty-openpyxl.xlsx", "kinds-openpyxl.xlsx", "kinds-xlsxwriter.xlsx",
        "kinds-libreoffice.xlsx", "whole-grid-declared-out-of-order.xlsx", "shared-string-empty-value.xlsx",
        "sheet-entry-without-id.xlsx", "iso-values-1904.xlsx"]
MAX_PART = 12 * 1024  # the long text of the kinds sheets makes its parts big seeds


def put(corpus, name, data):
    os.makedirs(os.path.join(HERE, corpus), exist_ok=True)
    with open(os.path.join(HERE, corpus, name), "wb") as f:
        f.write(data)


def main():
    for corpus in ("corpus-xls", "corpus-xlsx", "corpus-biff", "corpus-ooxml", "corpus-ole2"):
        shutil.rmtree(os.path.join(HERE, corpus), ignore_errors=True)
    for name in XLS:
        with open(os.path.join(FIXTURES, name), "rb") as f:
            data = f.read()
        put("corpus-xls", name, data)
        put("corpus-ole2", name, data)
        doc = xlrd.compdoc.CompDoc(data)
        stream = doc.get_named_stream("Workbook") or doc.get_named_stream("Book")  # Excel 5 and 95
        put("corpus-biff", name + ".Workbook", bytes(stream))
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
