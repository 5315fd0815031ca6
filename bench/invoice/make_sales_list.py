#!/usr/bin/python3
"""Writes a sales-list workbook of N goods lines in the template's layout, and the goods
database the conversion looks classification names up in.

    make_sales_list.py LINES WORKBOOK.xlsx DATABASE.dll SCHEMA.sql
"""
import random
import sqlite3
import sys

import xlsxwriter

HEADER = ["商品名称", "规格型号", "计量单位", "数量", "单价", "金额", "税率", "税收分类编码",
          "企业自编码", "是否使用优惠政策", "零税率标识", "优惠政策说明", "差额税计算扣除额"]
GOODS = ["办公桌", "办公椅", "文件柜", "打印纸", "签字笔", "笔记本电脑", "显示器", "键盘", "鼠标", "墨盒",
         "订书机", "档案盒", "白板", "投影仪", "路由器", "网线", "插线板", "保险柜", "碎纸机", "会议桌"]
UNITS = ["张", "把", "个", "包", "支", "台", "盒", "箱", "米", "套"]
RATES = [0.13, 0.13, 0.13, 0.09, 0.06, 0.03]
CODES = ["1090101%012d" % k for k in range(1, 41)]


def main():
    lines, workbook_path, database_path, schema_path = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    rnd = random.Random(20240601)
    # Shared strings, as Excel itself saves a workbook.
    book = xlsxwriter.Workbook(workbook_path)
    sheet = book.add_worksheet("销货清单")
    for c, title in enumerate(HEADER):
        sheet.write_string(0, c, title)
    for i in range(1, lines + 1):
        name = GOODS[i % len(GOODS)]
        quantity = rnd.randint(1, 500)
        price = round(rnd.uniform(0.5, 9999), 2)
        sheet.write_string(i, 0, "%s%d" % (name, i % 97))
        sheet.write_string(i, 1, "型号%s-%d" % (chr(65 + i % 26), i % 1000))
        sheet.write_string(i, 2, UNITS[i % len(UNITS)])
        sheet.write_number(i, 3, quantity)
        sheet.write_number(i, 4, price)
        sheet.write_number(i, 5, round(quantity * price, 2))
        sheet.write_number(i, 6, RATES[i % len(RATES)])
        sheet.write_string(i, 7, CODES[i % len(CODES)] if i % 11 else CODES[i % len(CODES)][:7])
        sheet.write_string(i, 8, "ZB-%06d" % i)
        sheet.write_string(i, 9, "否")
    book.close()

    db = sqlite3.connect(database_path)
    with open(schema_path, encoding="utf-8") as schema:
        db.executescript(schema.read())
    db.executemany("INSERT INTO ssflbm (SPBM, SPMC) VALUES (?, ?)",
                   [(code, "分类%d" % k) for k, code in enumerate(CODES)])
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
