#include "cli/ListOptions.h"

#include "platform/Gbk.h"

using namespace Qt::StringLiterals;

namespace qelvano::cli {
namespace {

// A header text option with the byte limit of its field in the window.
struct HeaderOption {
    const char* name;
    QString InvoiceHeader::*field;
    int limit;
};

const HeaderOption kHeaderOptions[] = {
    {"buyer-name", &InvoiceHeader::BuyerName, HeaderLimits::BuyerName},
    {"buyer-tax-no", &InvoiceHeader::BuyerTaxNo, HeaderLimits::BuyerTaxNo},
    {"buyer-address-phone", &InvoiceHeader::BuyerAddressPhone, HeaderLimits::BuyerAddressPhone},
    {"buyer-bank-account", &InvoiceHeader::BuyerBankAccount, HeaderLimits::BuyerBankAccount},
    {"reviewer", &InvoiceHeader::Reviewer, HeaderLimits::Reviewer},
    {"payee", &InvoiceHeader::Payee, HeaderLimits::Payee},
    {"code-version", &InvoiceHeader::CodeVersion, HeaderLimits::CodeVersion},
    {"remarks", &InvoiceHeader::Remarks, HeaderLimits::Remarks},
};

} // namespace

void AddListOptions(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(u"tax-included"_s));
    parser.addOption(QCommandLineOption(u"tax-excluded"_s));
    parser.addOption(QCommandLineOption(u"limit-index"_s, QString(), u"N"_s));
    parser.addOption(QCommandLineOption(u"policy-columns"_s));
    for (const HeaderOption& o : kHeaderOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString(), u"T"_s));
}

ListOptions ReadListOptions(const QCommandLineParser& parser)
{
    ListOptions options;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        throw UsageError{positional.isEmpty() ? u"缺少销货清单文件 / missing WORKBOOK"_s
                                              : u"只能给出一个销货清单文件 / more than one WORKBOOK"_s};
    options.workbook = positional[0];
    const bool included = parser.isSet(u"tax-included"_s);
    if (included == parser.isSet(u"tax-excluded"_s))
        throw UsageError{u"请给出 --tax-included 或 --tax-excluded 之一 / give one of --tax-included, --tax-excluded"_s};
    options.taxIncluded = included;

    options.header.CodeVersion = u"28.0"_s;
    for (const HeaderOption& o : kHeaderOptions) {
        const QString name = QString::fromLatin1(o.name);
        if (!parser.isSet(name))
            continue;
        const QString text = parser.value(name);
        if (GbkLength(text) > o.limit)
            throw UsageError{u"--%1 超过 %2 字节（GBK 编码，一个汉字两字节）/ --%1 is longer than %2 GBK bytes"_s.arg(name).arg(o.limit)};
        options.header.*o.field = text;
    }
    options.header.LimitIndex = 2;
    if (parser.isSet(u"limit-index"_s)) {
        bool ok = false;
        const int index = parser.value(u"limit-index"_s).toInt(&ok);
        if (!ok || index < 0 || index > 4)
            throw UsageError{u"--limit-index 应为 0 到 4 / --limit-index must be 0 to 4"_s};
        options.header.LimitIndex = index;
    }
    options.header.WritePolicyColumns = parser.isSet(u"policy-columns"_s);
    return options;
}

} // namespace qelvano::cli
