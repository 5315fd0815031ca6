#!/usr/bin/python3
"""Reads the workbook "qelvano-cli convert --format digital" writes with openpyxl, a reader
independent of the program's own, and compares it with the platform's template it is a copy
of: every written cell and its type, the rows above them, the sheets and their states, the
drop-down lists, the version stamp, and every other part of the package byte for byte.

    check_digital_workbook.py QELVANO_CLI SALES_LIST TEMPLATE

Exits 77, which ctest counts as skipped, when openpyxl is missing."""
import pathlib
import subprocess
import sys
import tempfile
import warnings
import zipfile

try:
    import openpyxl
except ImportError:
    print("SKIPPED: python3-openpyxl is not installed; scripts/install-deps.sh installs it")
    sys.exit(77)

SERIAL = "QV20260501093000"
HEADER_OPTIONS = [
    "--buyer-name", "示例公司", "--buyer-tax-no", "91110108MA01ABCD2X",
    "--buyer-address-phone", "北京市海淀区中关村大街1号 010-62345678",
    "--buyer-bank-account", "中国工商银行北京中关村支行 0200004509014567890",
    "--payee", "张三", "--reviewer", "李四",
]
# What tests/fixtures/invoice/digital.xlsx becomes, cell by cell.
INVOICES = {
    "A4": SERIAL, "B4": "普通发票", "D4": "是", "F4": "示例公司", "G4": "91110108MA01ABCD2X",
    "K4": "北京市海淀区中关村大街1号", "Q4": "010-62345678", "R4": "中国工商银行北京中关村支行",
    "S4": "0200004509014567890", "T4": "展示地址、电话、开户银行及银行账号", "AL4": "张三", "AM4": "李四",
}
DETAILS = {}
for row, cells in enumerate([
        ["办公桌", "1010101020000000000", "A1", "张", "10", "11.3", "113.00", "0.13", "13.00"],
        ["精密零件", "1090101000000000000", "M-3 型", "个", "3.3333333333333", "1.2345678901235", "4.12", "0.13", None],
        ["咨询服务", "3040201010000000000", None, "次", None, None, "200.00", "0.06", None],
        ["小麦", "1010101020000000000", None, "吨", "2", "10", "20.00", "0", None]], start=4):
    for column, value in zip("ABCDEFGHIJ", [SERIAL] + cells):
        if value is not None:
            DETAILS[f"{column}{row}"] = value
REWRITTEN = {"1-发票基本信息": INVOICES, "2-发票明细信息": DETAILS}

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def main():
    cli, sales_list, template = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        written = pathlib.Path(folder) / "数电票.xlsx"
        subprocess.run([cli, "convert", sales_list, "-o", str(written), "--tax-included", "--format", "digital",
                        "--serial", SERIAL] + HEADER_OPTIONS, check=True, stdout=subprocess.DEVNULL)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # the template has no default style; openpyxl says so
            book = openpyxl.load_workbook(written)
            original = openpyxl.load_workbook(template)
            streamed = openpyxl.load_workbook(written, read_only=True)
        check_sheets(book, original)
        check_streamed(streamed)
        check_parts(written, template)
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(failures)} failure(s)" if failures else "the written workbook is the template with the rows")
    return 1 if failures else 0


def check_sheets(book, original):
    expect(book.sheetnames == original.sheetnames, f"sheets {book.sheetnames}")
    for name in original.sheetnames:
        expect(book[name].sheet_state == original[name].sheet_state, f"{name} is {book[name].sheet_state}")
    expect(book["excelVersion"]["A4"].value == "pt:20260401", "the version stamp")
    for name, expected in REWRITTEN.items():
        sheet, before = book[name], original[name]
        found = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if cell.row <= 3:
                    expect(cell.value == before[cell.coordinate].value, f"{name}!{cell.coordinate} changed")
                    continue
                found[cell.coordinate] = cell.value
                expect(cell.data_type == "s", f"{name}!{cell.coordinate} is of type {cell.data_type}, not text")
                # The column's own format where it has one: text ("@").
                if before.column_dimensions[cell.column_letter].style_id:
                    expect(cell.number_format == "@", f"{name}!{cell.coordinate} has the format {cell.number_format}")
        for coordinate in sorted(set(found) | set(expected)):
            expect(found.get(coordinate) == expected.get(coordinate),
                   f"{name}!{coordinate} holds {found.get(coordinate)!r}, not {expected.get(coordinate)!r}")
        for row in before.iter_rows(max_row=3):
            for cell in row:
                expect(sheet[cell.coordinate].value == cell.value, f"{name}!{cell.coordinate} of the template lost")

        def lists(s):
            return sorted((str(v.sqref), v.type, v.formula1, v.allow_blank, v.showErrorMessage)
                          for v in s.data_validations.dataValidation)
        expect(lists(sheet) == lists(before) and lists(before), f"{name}: drop-down lists changed")
        expect(sheet.freeze_panes == before.freeze_panes, f"{name}: frozen panes changed")
        expect(sorted(map(str, sheet.merged_cells.ranges)) == sorted(map(str, before.merged_cells.ranges)),
               f"{name}: merged cells changed")


def check_streamed(book):
    """The read-only reader sizes a sheet by its dimension: it must see every cell too."""
    for name, expected in REWRITTEN.items():
        found = {}
        for row in book[name].iter_rows(min_row=4):
            for cell in row:
                if cell.value is not None:
                    found[cell.coordinate] = cell.value
        expect(found == expected, f"{name} read in read-only mode: {found}")


def check_parts(written, template):
    with zipfile.ZipFile(written) as after, zipfile.ZipFile(template) as before:
        names = [i.filename for i in before.infolist()]
        expect([i.filename for i in after.infolist()] == names, "the parts or their order changed")
        rewritten = {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet6.xml"}
        for name in names:
            if name not in rewritten:
                expect(after.read(name) == before.read(name), f"{name} is not the template's")
        expect(after.testzip() is None, "a part's checksum is wrong")


if __name__ == "__main__":
    sys.exit(main())
