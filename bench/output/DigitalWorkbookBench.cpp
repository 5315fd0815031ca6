// Writing the digital platform's batch-import workbook for a sales list of N lines, in one
// process: the rows, the rules and the copy of the template, written to a file as the
// generation command writes it. Prints the best and the median of RUNS runs in seconds, and
// writes the rows as tab-separated text (one line per sheet row, "1" or "2" for the sheet
// first) for the openpyxl baseline to fill the same cells.
//
//   digital_workbook_bench LINES TEMPLATE OUTPUT ROWS_TSV [RUNS]
#include "invoice/InvoiceSplit.h"
#include "invoice/SalesList.h"
#include "output/DigitalWorkbook.h"
#include "output/DigitalWorkbookCheck.h"
#include "output/DigitalWorkbookRows.h"
#include "output/XmlFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace qelvano;
using namespace Qt::StringLiterals;

namespace {

// Lines like those of bench/invoice/make_sales_list.py, with a discount after every 50th, split
// as the platform needs it: invoices of at most 2,000 lines under the limit of ten million.
SalesList MakeList(int lines)
{
    static const QStringList goods = {u"办公桌"_s, u"办公椅"_s, u"文件柜"_s, u"打印纸"_s, u"签字笔"_s,
                                      u"笔记本电脑"_s, u"显示器"_s, u"键盘"_s, u"鼠标"_s, u"墨盒"_s};
    static const QStringList units = {u"张"_s, u"把"_s, u"个"_s, u"包"_s, u"支"_s, u"台"_s};
    static const QStringList rates = {u"0.13"_s, u"0.13"_s, u"0.09"_s, u"0.06"_s, u"0.03"_s};
    QRandomGenerator random(20240601);
    SalesList list;
    list.PricesIncludeTax = true;
    list.Header.FileFormat = InvoiceFileFormat::DigitalWorkbook;
    list.Header.BuyerName = u"北京示例科技有限公司"_s;
    list.Header.BuyerTaxNo = u"91110108MA01ABCD2X"_s;
    list.Header.BuyerAddressPhone = u"北京市海淀区中关村大街1号 010-62345678"_s;
    list.Header.BuyerBankAccount = u"中国工商银行北京中关村支行 0200004509014567890"_s;
    list.Header.InvoiceSerial = u"QV20260501093000"_s;
    list.Header.SplitOverLimit = true;
    list.Header.LimitIndex = 4;
    list.SetLineCount(lines);
    for (int i = 0; i < lines; ++i) {
        const bool discount = i % 51 == 50;
        const int head = discount ? i - 1 : i;
        const QString rate = rates[head % rates.size()];
        const QString code = u"1090101%1"_s.arg(head % 40 + 1, 12, 10, QChar(u'0'));
        list.SetValue(i, TaxRate, rate);
        list.SetValue(i, TaxClassCode, code);
        if (discount) {
            list.SetValue(i, GoodsName, u"折扣"_s);
            list.SetValue(i, Amount, -1.0);
            continue;
        }
        const int quantity = int(random.bounded(1, 51));
        const double price = std::round(random.bounded(199.0) * 100) / 100 + 1;
        list.SetValue(i, GoodsName, goods[i % goods.size()] + QString::number(i % 97));
        list.SetValue(i, SpecModel, u"型号%1-%2"_s.arg(QChar(u'A' + i % 26)).arg(i % 1000));
        list.SetValue(i, Unit, units[i % units.size()]);
        list.SetValue(i, Quantity, QString::number(quantity));
        list.SetValue(i, UnitPrice, QString::number(price, 'g', 15));
        list.SetValue(i, Amount, std::round(quantity * price * 100) / 100);
    }
    return list;
}

void WriteRowsText(const DigitalWorkbookRows& rows, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray text;
    for (const DigitalInvoiceRow& row : rows.invoices) {
        text += "1";
        for (const QString& cell : row.cells)
            text += '\t' + cell.toUtf8();
        text += '\n';
    }
    for (const DigitalDetailRow& row : rows.details) {
        text += "2";
        for (const QString& cell : row.cells)
            text += '\t' + cell.toUtf8();
        text += '\n';
    }
    file.write(text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: digital_workbook_bench LINES TEMPLATE OUTPUT ROWS_TSV [RUNS]\n");
        return 2;
    }
    const int lines = std::atoi(argv[1]);
    const QString templatePath = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 5;
    const SalesList list = MakeList(lines);

    std::vector<double> seconds;
    DigitalWorkbookRows rows;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // What "生成开票文件" does after the save dialog: the template read, the rows built
        // and checked, the workbook written safely.
        QFile templateFile(templatePath);
        if (!templateFile.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray templateBytes = templateFile.readAll();
        rows = BuildDigitalWorkbookRows(list, SplitForDigitalWorkbook(list));
        if (HasErrors(DigitalWorkbookFindings(rows))) {
            for (const Finding& f : DigitalWorkbookFindings(rows))
                std::fprintf(stderr, "%d %s %s\n", f.line + 1, qPrintable(f.column), qPrintable(f.message));
            return 1;
        }
        const QByteArray workbook = WriteDigitalWorkbook(templateBytes, rows);
        SaveFileSafely(output, [&](QIODevice& file) {
            return file.write(workbook) == workbook.size() ? ContentWrite::Complete : ContentWrite::DeviceRefused;
        });
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    WriteRowsText(rows, QString::fromLocal8Bit(argv[4]));
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.4f %.4f %zu %zu\n", seconds.front(), seconds[seconds.size() / 2], rows.details.size(),
                rows.invoices.size());
    return 0;
}
