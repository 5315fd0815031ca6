#include "invoice/InvoiceHeader.h"

#include "invoice/NumberText.h"

using namespace Qt::StringLiterals;

namespace qelvano {

const QStringList& LimitChoiceTexts()
{
    static const QStringList texts = {u" 一千 "_s, u" 一万"_s, u" 十万"_s, u" 百万"_s, u" 千万"_s};
    return texts;
}

long long LimitValue(int limitIndex)
{
    static const long long values[] = {1000, 10000, 100000, 1000000, 10000000};
    return limitIndex >= 0 && limitIndex < 5 ? values[limitIndex] : 0;
}

QString LimitChoiceName(int limitIndex)
{
    return limitIndex >= 0 && limitIndex < 5 ? TrimControl(LimitChoiceTexts()[limitIndex]) : QString();
}

} // namespace qelvano
