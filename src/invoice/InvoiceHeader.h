#pragma once
#include <QString>
#include <QStringList>

namespace qelvano {

// The file "生成开票文件" writes: the disk invoicing software's XML invoice file, or the
// batch-import workbook of the digital e-invoice platform (数电票批量导入).
enum class InvoiceFileFormat { GoldenTaxXml, DigitalWorkbook };

// The invoice type of the digital platform's workbook: 普通发票 or 增值税专用发票.
enum class DigitalInvoiceType { Ordinary, Special };

// Buyer and issuing data as the user typed them; never trimmed or checked.
struct InvoiceHeader {
    QString BuyerName;
    QString BuyerTaxNo;
    QString BuyerAddressPhone;
    QString BuyerBankAccount;
    QString Reviewer;
    QString Payee;
    QString CodeVersion;
    int LimitIndex = 2;
    // Several invoices in one file: when the list's total without tax exceeds the limit,
    // or it has more lines than MaxLinesPerInvoice (0: no cap), see SplitSalesList.
    bool SplitOverLimit = false;
    int MaxLinesPerInvoice = 0;
    // Each line's policy columns (是否使用优惠政策, 零税率标识, 优惠政策说明, 差额税计算扣除额)
    // written into Syyhzcbz, Lslbz, Yhzcsm and Kce; off writes the fixed "0", "", "", "0".
    bool WritePolicyColumns = false;
    // The invoice's remarks (Bz); empty writes an empty Bz, as files without remarks have.
    QString Remarks;
    // For the digital platform's workbook: the file format, the invoice type and the
    // serial (发票流水号) that ties an invoice's row to its goods lines.
    InvoiceFileFormat FileFormat = InvoiceFileFormat::GoldenTaxXml;
    DigitalInvoiceType InvoiceType = DigitalInvoiceType::Ordinary;
    QString InvoiceSerial;
};

// Input limits of the header fields, in bytes of GBK text.
struct HeaderLimits {
    static constexpr int BuyerName = 100;
    static constexpr int BuyerTaxNo = 25;
    static constexpr int BuyerAddressPhone = 100;
    static constexpr int BuyerBankAccount = 100;
    static constexpr int Reviewer = 8;
    static constexpr int Payee = 8;
    static constexpr int CodeVersion = 20;
    // The remarks (备注) of a VAT special or ordinary invoice: 230 bytes, the figure commonly
    // given for the invoicing software of the Golden Tax disk edition. No published source of
    // the maker confirms it; a longer text is refused here rather than cut by the software.
    static constexpr int Remarks = 230;
};

// The five fixed choices of the invoice limit, spaces exactly as stored.
const QStringList& LimitChoiceTexts();
// 1000, 10000, 100000, 1000000, 10000000 for indexes 0 to 4; 0 for any other index.
long long LimitValue(int limitIndex);
// The choice text for messages: trimmed; empty for an index outside 0 to 4.
QString LimitChoiceName(int limitIndex);

} // namespace qelvano
