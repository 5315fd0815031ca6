#!/usr/bin/python3
"""Writes the two sales-list templates shipped beside the program.

    /usr/bin/python3 scripts/make-templates.py          # both files in resources/templates/

The .xlsx is written with XlsxWriter; the .xls is converted from it by LibreOffice headless
(Excel 97-2003, BIFF8), so both carry the same header, widths, formats and notes. Needs the
tools of `scripts/install-deps.sh --dev`. The results are committed; the build only copies them.

Layout read by the import: the header in row 1, one goods line per row from row 2 on, columns
A to M. The first row whose goods name (column A) is empty ends the list, so the template holds
no sample line and nothing below the header: the notes on how to fill each column are cell
comments on the header and a second sheet "填写说明", which the import never reads.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import xlsxwriter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "templates")
NAME = "开票清单模板"

TEXT = "@"
# (header, width, number format, note)
COLUMNS = [
    ("商品名称", 30, TEXT,
     "必填。每行填写一种商品。\n商品名称为空的行表示清单结束，它下面的各行都不会导入。"),
    ("规格型号", 16, TEXT, "可留空。"),
    ("计量单位", 10, TEXT, "可留空，例如：个、台、千克。"),
    ("数量", 12, "General",
     "可留空。填写数量时也要填写单价，否则开票文件中数量和单价都不写入。"),
    ("单价", 14, "General",
     "可留空。含税或不含税由导入时的提问决定，与金额一致。"),
    ("金额", 14, "#,##0.00",
     "必填，填数字。含税或不含税由导入时的提问决定。导入时四舍五入到分。"),
    ("税率", 9, "0.0%",
     "必填，填小数或百分数：13% 填 0.13 或 13%，9% 填 0.09，免税填 0。\n"
     "不要填 13（那是 1300%）。"),
    ("税收分类编码", 22, TEXT,
     "19 位税收分类编码，按文本填写，以免 Excel 把长数字改成科学计数法。\n"
     "可留空：导入后可用“自动赋码”按商品名称从商品库赋码；生成开票文件时每行都必须有编码。"),
    ("企业自编码", 14, TEXT, "可留空。企业自己的商品编码，写入开票文件。"),
    ("是否使用优惠政策", 16, TEXT,
     "可留空（不使用）。0 不使用，1 使用优惠政策；也可填 否、是。\n"
     "J 到 M 列只在程序的开票设置中勾选“写入优惠政策信息”时写入开票文件。"),
    ("零税率标识", 12, TEXT,
     "可留空（不是零税率）。0 出口零税率，1 免税，2 不征税，3 普通零税率。\n"
     "税率为 0 的行应填写。勾选“写入优惠政策信息”时写入开票文件。"),
    ("优惠政策说明", 20, TEXT,
     "可留空。使用优惠政策时填写政策名称，例如：免税、简易征收。\n勾选“写入优惠政策信息”时写入开票文件。"),
    ("差额税计算扣除额", 16, "#,##0.00",
     "可留空，填数字。差额征税时从含税金额中扣除的金额，按填写的数值写入（不换算为不含税），\n"
     "不能大于该行的含税金额。勾选“写入优惠政策信息”时写入开票文件。"),
]

GUIDE = [
    "开票清单模板填写说明",
    "",
    "1. 在第一张工作表“开票清单”中填写，第 1 行是表头，请勿删除或移动；从第 2 行起每行填写一种商品。",
    "2. 各列的顺序固定（A 列到 M 列），不要插入、删除或调换列。把鼠标停在表头单元格上可看到该列的填写要求。",
    "3. 商品名称为空的行表示清单结束：其下各行都不会导入。合计行、备注等请不要写在清单下方的 A 列。",
    "4. 金额和税率必须是数字。税率填小数或百分数（13% 填 0.13 或 13%），不要填 13。",
    "5. 税收分类编码按文本填写（本模板已将该列设为文本格式）。可留空，导入后用“自动赋码”从商品库赋码。",
    "6. 含税价或不含税价：导入时程序会询问清单中的金额是否含税，整张清单须统一。",
    "7. 一张清单通常对应一张发票。不含税金额合计超过所选开票限额时，程序会提醒；勾选“超限额自动拆分”时，",
    "   程序按开票限额和“每张最多行数”把清单拆成几张发票，写在同一个开票文件中。",
    "8. J 到 M 列（优惠政策、零税率标识、差额征税扣除额）只在开票设置中勾选“写入优惠政策信息”时写入开票文件；",
    "   未勾选时开票文件中这几项固定为不使用、空、空、0。“开票前检查”会核对这几列。",
    "",
    "本说明所在的工作表不会被导入。",
]

RATE_MESSAGE = "税率请填小数或百分数，例如 13% 填 0.13 或 13%。"
LAST_ROW = 65535  # the validation covers every row an Excel 97-2003 sheet has


def write_xlsx(path):
    wb = xlsxwriter.Workbook(path)
    wb.set_properties({
        "title": "开票销货清单模板",
        "subject": "Qelvano 开票清单",
        "author": "Qelvano",
        "company": "Qelvano",
        "comments": "第 1 行为表头，从第 2 行起每行一种商品。",
        "created": datetime.datetime(2024, 1, 1),
    })
    header = wb.add_format({
        "bold": True, "align": "center", "valign": "vcenter", "text_wrap": True,
        "bg_color": "#DDEBF7", "border": 1, "num_format": TEXT,
    })

    ws = wb.add_worksheet("开票清单")
    ws.set_row(0, 30)
    for col, (title, width, num_format, note) in enumerate(COLUMNS):
        fmt = wb.add_format({"num_format": num_format})
        ws.set_column(col, col, width, fmt)
        ws.write_string(0, col, title, header)
        ws.write_comment(0, col, note, {"author": "Qelvano", "x_scale": 2.2, "y_scale": 1.6})
    ws.freeze_panes(1, 0)
    ws.data_validation(1, 6, LAST_ROW, 6, {
        "validate": "decimal", "criteria": "between", "minimum": 0, "maximum": 1,
        "input_title": "税率", "input_message": "填小数：13% 填 0.13",
        "error_title": "税率", "error_message": RATE_MESSAGE,
    })
    ws.activate()

    guide = wb.add_worksheet("填写说明")
    guide.set_column(0, 0, 110)
    title = wb.add_format({"bold": True, "font_size": 14})
    for row, line in enumerate(GUIDE):
        if line:
            guide.write_string(row, 0, line, title if row == 0 else None)
    wb.close()


def convert_to_xls(source, target):
    # LibreOffice keeps the sheet to its one header row; Gnumeric's converter writes a
    # formatted empty cell for every row the rate check covers, which would make the used
    # range 65536 rows deep.
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "template.xlsx")
        shutil.copyfile(source, src)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(tmp, "profile"),
                        "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.move(os.path.join(tmp, "template.xls"), target)


def main():
    os.makedirs(OUT, exist_ok=True)
    xlsx = os.path.join(OUT, NAME + ".xlsx")
    xls = os.path.join(OUT, NAME + ".xls")
    write_xlsx(xlsx)
    convert_to_xls(xlsx, xls)
    print(xlsx)
    print(xls)
    return 0


if __name__ == "__main__":
    sys.exit(main())
