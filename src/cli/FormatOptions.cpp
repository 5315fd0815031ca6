#include "cli/FormatOptions.h"

#include "cli/ListOptions.h"
#include "output/DigitalWorkbookCheck.h"
#include "output/DigitalWorkbookColumns.h"
#include "output/InvoiceSerial.h"

using namespace Qt::StringLiterals;

namespace qelvano::cli {

void AddFormatOptions(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(u"format"_s, QString(), u"F"_s));
    parser.addOption(QCommandLineOption(u"invoice-type"_s, QString(), u"T"_s));
    parser.addOption(QCommandLineOption(u"serial"_s, QString(), u"T"_s));
}

void ReadFormatOptions(const QCommandLineParser& parser, InvoiceHeader& header, const QDateTime& now)
{
    const QString format = parser.isSet(u"format"_s) ? parser.value(u"format"_s) : u"xml"_s;
    if (format == u"xml")
        header.FileFormat = InvoiceFileFormat::GoldenTaxXml;
    else if (format == u"digital")
        header.FileFormat = InvoiceFileFormat::DigitalWorkbook;
    else
        throw UsageError{u"--format 应为 xml 或 digital / --format must be xml or digital"_s};

    const QString type = parser.isSet(u"invoice-type"_s) ? parser.value(u"invoice-type"_s) : u"ordinary"_s;
    if (type == u"ordinary")
        header.InvoiceType = DigitalInvoiceType::Ordinary;
    else if (type == u"special")
        header.InvoiceType = DigitalInvoiceType::Special;
    else
        throw UsageError{u"--invoice-type 应为 ordinary（普通发票）或 special（增值税专用发票）/ "
                         "--invoice-type must be ordinary or special"_s};

    header.InvoiceSerial = parser.isSet(u"serial"_s) ? parser.value(u"serial"_s) : DefaultInvoiceSerial(now);
    if (PlatformCharacterCount(header.InvoiceSerial) > InvoiceColumn(InvSerial).limit)
        throw UsageError{u"--serial 超过 %1 个字符 / --serial is longer than %1 characters"_s.arg(InvoiceColumn(InvSerial).limit)};
    if ((parser.isSet(u"invoice-type"_s) || parser.isSet(u"serial"_s)) && header.FileFormat != InvoiceFileFormat::DigitalWorkbook)
        throw UsageError{u"--invoice-type 和 --serial 只用于 --format digital / --invoice-type and --serial go with --format digital"_s};
}

QString FormatOptionsHelp()
{
    return u"  --format F                      开票文件格式：xml＝金税盘开票软件的 XML 开票文件（默认），\n"
           "                                  digital＝电子税务局数电票批量开票的导入文件（.xlsx，以程序旁的\n"
           "                                  批量开票-导入开票模板.xlsx 为底）/ the file format: xml, the disk\n"
           "                                  invoicing software's XML file (default), or digital, the\n"
           "                                  digital e-invoice platform's batch-import workbook (.xlsx)\n"
           "  --invoice-type T                与 digital 同用：ordinary＝普通发票（默认），special＝增值税专用\n"
           "                                  发票 / with digital: ordinary (default) or special VAT invoice\n"
           "  --serial T                      与 digital 同用：发票流水号（≤20 字符），默认 QV 加当前日期时间\n"
           "                                  yyyyMMddHHmmss；拆成多张时依次加 -1、-2… / with digital: the\n"
           "                                  invoice serial (at most 20 characters), default QV and the local\n"
           "                                  date and time; several invoices get -1, -2, ...\n"
           "                                  digital 与 --split 同用时每张最多 2000 行（--max-lines 更小时按它）/\n"
           "                                  with --split, a digital invoice takes at most 2,000 lines\n"_s;
}

} // namespace qelvano::cli
