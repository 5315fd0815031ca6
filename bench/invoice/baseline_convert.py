#!/usr/bin/python3
"""The same conversion as `qelvano-cli convert WORKBOOK -o OUTPUT --tax-included|--tax-excluded`
done the common Python way: openpyxl in read-only mode for the workbook, sqlite3 for the
classification names, xml.etree.ElementTree for the document. Written for the benchmark
workbooks (text and number cells); it produces the same bytes as qelvano-cli.

    baseline_convert.py WORKBOOK OUTPUT (--tax-included|--tax-excluded) DATABASE
"""
import decimal
import os
import re
import sqlite3
import sys
import xml.etree.ElementTree as ET

import numpy as np
import openpyxl

DECIMAL = re.compile(r"^ *[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? *$")


def trim(text):
    b, e = 0, len(text)
    while b < e and ord(text[b]) <= 32:
        b += 1
    while e > b and ord(text[e - 1]) <= 32:
        e -= 1
    return text[b:e]


def digits15(value):
    mantissa, exponent = ("%.14e" % value).split("e")
    negative = mantissa.startswith("-")
    digits = mantissa.lstrip("-").replace(".", "").rstrip("0")
    return negative, digits, int(exponent)


def general_text(value):
    if value == 0:
        return "0"
    negative, digits, e = digits15(value)
    sign = "-" if negative else ""
    if -4 <= e < 15:
        if e >= 0:
            whole = digits[:e + 1].ljust(e + 1, "0")
            rest = digits[e + 1:]
            return sign + whole + ("." + rest if rest else "")
        return sign + "0." + "0" * (-e - 1) + digits
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + str(e)


def round2(value):
    d = decimal.Decimal(general_text(value)).quantize(decimal.Decimal("0.01"), rounding=decimal.ROUND_HALF_UP)
    return float(d)


def two_decimals(value):
    return str(decimal.Decimal(general_text(value)).quantize(decimal.Decimal("0.01"), rounding=decimal.ROUND_HALF_UP))


def money_text(value):
    units = int(decimal.Decimal(repr(value * 10000.0)).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP))
    negative, units = units < 0, abs(units)
    text = str(units // 10000)
    fraction = units % 10000
    if fraction:
        text += "." + ("%04d" % fraction).rstrip("0")
    return ("-" if negative else "") + text


def eighteen_digits(value):
    if value == 0:
        return "0"
    mantissa, exponent = np.format_float_scientific(value, precision=17, unique=False, trim="k").split("e")
    negative = mantissa.startswith("-")
    digits = mantissa.lstrip("-").replace(".", "").rstrip("0") or "0"
    e = int(exponent) + 1
    sign = "-" if negative else ""
    if -3 <= e <= 18:
        if e >= 1:
            whole = digits[:e].ljust(e, "0")
            rest = digits[e:]
            return sign + whole + ("." + rest if rest else "")
        return sign + "0." + "0" * (-e) + digits
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + str(e - 1)


def main():
    workbook_path, output_path, tax_flag, database_path = sys.argv[1:5]
    includes_tax = tax_flag == "--tax-included"
    db = sqlite3.connect(database_path)
    names = {}

    book = openpyxl.load_workbook(workbook_path, read_only=True, data_only=True)
    sheet = book.worksheets[0]
    lines = []
    with_tax = without_tax = tax = 0.0
    for n, row in enumerate(sheet.iter_rows(min_row=2, max_col=13, values_only=True), start=1):
        cells = list(row) + [None] * (13 - len(row))
        line = {"no": n}
        amount = rate = 0.0
        for c, value in enumerate(cells):
            if value is None or isinstance(value, bool):
                continue
            if c in (5, 6):
                if isinstance(value, str):
                    if not DECIMAL.match(trim(value)):
                        print("第%d行第%d列数据格式错误，请参照模板填写开票清单表格。（String）" % (n, c), file=sys.stderr)
                        continue
                    number = float(trim(value))
                else:
                    number = float(value)
                if c == 5:
                    amount = round2(number)
                    line[c] = money_text(amount)
                else:
                    rate = number
                    line[c] = general_text(number)
            else:
                line[c] = trim(value) if isinstance(value, str) else general_text(float(value))
        code = line.get(7)
        if code is not None:
            key = trim(code)
            if key not in names:
                found = db.execute("SELECT SPMC FROM ssflbm WHERE SPBM = ?", (key,)).fetchone()
                names[key] = found[0] if found else None
            line["name"] = names[key]
        if not trim(line.get(0, "")):
            break
        if includes_tax:
            t = round2(amount / (1 + rate) * rate)
            with_tax += amount
            tax += t
            without_tax += amount - t
        else:
            t = round2(amount * rate)
            with_tax += amount + t
            tax += t
            without_tax += amount
        lines.append(line)
    book.close()
    print("本开票清单合计数\n\n　含税金额合计：%s\n不含税金额合计：%s\n　　　税额合计：%s"
          % (two_decimals(with_tax), two_decimals(without_tax), two_decimals(tax)))
    if without_tax > 100000:
        print("请注意，这张发票的金额合计数超过了设置的发票开票限额【十万】!", file=sys.stderr)

    def add(parent, name, text):
        element = ET.SubElement(parent, name)
        element.text = text
        return element

    kp = ET.Element("Kp")
    add(kp, "Version", "2.0")
    fpxx = ET.SubElement(kp, "Fpxx")
    add(fpxx, "Zsl", "1")
    fp = ET.SubElement(ET.SubElement(fpxx, "Fpsj"), "Fp")
    for name, text in [("Djh", "1"), ("Gfmc", ""), ("Gfsh", ""), ("Gfyhzh", ""), ("Gfdzdh", ""), ("Bz", ""),
                       ("Fhr", ""), ("Skr", ""), ("Spbmbbh", "28.0"), ("Hsbz", "0")]:
        add(fp, name, text)
    spxx = ET.SubElement(fp, "Spxx")
    for position, line in enumerate(lines, start=1):
        sph = ET.SubElement(spxx, "Sph")
        add(sph, "Xh", str(position))
        add(sph, "Spmc", line.get(0, ""))
        add(sph, "Ggxh", line.get(1, ""))
        add(sph, "Jldw", line.get(2, ""))
        rate = np.longdouble(line[6])
        quantity, price = line.get(3, ""), line.get(4, "")
        if quantity and price:
            value = np.longdouble(price)
            if includes_tax:
                value = value / (np.longdouble(1) + rate)
            add(sph, "Sl", quantity)
            add(sph, "Dj", eighteen_digits(value))
        else:
            add(sph, "Sl", "")
            add(sph, "Dj", "")
        value = np.longdouble(line[5])
        if includes_tax:
            value = value / (np.longdouble(1) + rate)
        add(sph, "Je", eighteen_digits(value))
        add(sph, "Slv", line[6])
        add(sph, "Spbm", (trim(line[7]) + "0" * 19)[:19])
        add(sph, "Qyspbm", line.get(8, ""))
        add(sph, "Syyhzcbz", "0")
        add(sph, "Kce", "0")
        add(sph, "Lslbz", "")
        add(sph, "Yhzcsm", "")
    if not len(spxx):
        spxx.text = ""
    ET.indent(kp, "  ")
    body = ET.tostring(kp, encoding="unicode", short_empty_elements=False)
    text = '<?xml version="1.0" encoding="GBK"?>\n' + body + "\n"
    temporary = output_path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(text.replace("\n", "\r\n").encode("gbk", errors="replace"))
    os.replace(temporary, output_path)


if __name__ == "__main__":
    main()
