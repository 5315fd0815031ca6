#pragma once
// The columns of the digital e-invoice platform's batch-import workbook (批量开票-导入开票模板)
// that this program fills: one row per invoice on "1-发票基本信息", one per goods line on
// "2-发票明细信息". Rows 1 to 3 of each sheet are the template's notes, requirements and
// headers; data starts on row 4.
#include <QString>
#include <QStringList>

namespace qelvano {

inline constexpr int kDigitalHeaderRow = 3; // the row of the column headers, 1-based

// Detail lines in one invoice: more may make issuing fail, more than the hard cap cannot be
// issued at all (the template's own notes).
inline constexpr int kDigitalLinesWarning = 2000;
inline constexpr int kDigitalLinesCap = 5000;
// The template keeps at most 13 decimals of a quantity or unit price.
inline constexpr int kDigitalMaxDecimals = 13;

QString DigitalInvoiceSheetName(); // "1-发票基本信息"
QString DigitalDetailSheetName();  // "2-发票明细信息"

// A column filled from this program's data: its header in row 3 of its sheet, its length
// limit in characters from row 2, and the field of the window or the sales list it comes
// from, by which a finding names it to the user.
struct DigitalColumn {
    QString header;
    int limit;
    QString source;
};

enum InvoiceField : int {
    InvSerial,
    InvType,
    InvPricesIncludeTax,
    InvBuyerName,
    InvBuyerTaxNo,
    InvBuyerAddress,
    InvBuyerPhone,
    InvBuyerBank,
    InvBuyerAccount,
    InvShowBuyerDetails,
    InvRemarks,
    InvPayee,
    InvReviewer,
    kInvoiceFieldCount
};

enum DetailField : int {
    DetSerial,
    DetItemName,
    DetClassCode,
    DetSpecModel,
    DetUnit,
    DetQuantity,
    DetUnitPrice,
    DetAmount,
    DetTaxRate,
    DetDiscount,
    DetUsesPolicy,
    DetPolicyType,
    kDetailFieldCount
};

const DigitalColumn& InvoiceColumn(int field);
const DigitalColumn& DetailColumn(int field);

// "普通发票" or "增值税专用发票", as the template's drop-down list has them.
QString DigitalInvoiceTypeText(bool special);

// The drop-down list of 是否展示购买方地址电话银行账号: what to show of what was given; empty
// when neither the address and telephone nor the bank and account were given.
QString ShowBuyerDetailsText(bool addressOrPhone, bool bankOrAccount);

// The twenty values of 优惠政策类型, in the template's order.
const QStringList& PolicyTypeChoices();

} // namespace qelvano
