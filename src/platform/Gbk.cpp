#include "platform/Gbk.h"

namespace qelvano {

qsizetype GbkLength(QStringView text)
{
    return EncodeGbk(text).size();
}

} // namespace qelvano
