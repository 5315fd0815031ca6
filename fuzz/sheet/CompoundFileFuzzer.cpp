// The compound file of .xls alone: header, allocation tables, directory and chains, with
// no BIFF decoding after them, so that mutations spend their time on the container. The
// streams read are the ones the .xls reader looks for.
#include "platform/UserError.h"
#include "sheet/CompoundFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvano;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const sheet::CompoundFile file(bytes);
        for (const char16_t* name : {u"Workbook", u"Book", u"EncryptionInfo", u"\u0005SummaryInformation"}) {
            try {
                if (const auto stream = file.stream(name)) {
                    const QByteArray whole = sheet::ReadAll(*stream, 64 << 20);
                    stream->rewind();
                    std::vector<char> half(static_cast<std::size_t>(whole.size() / 2));
                    stream->read(half.data(), half.size());
                }
            } catch (const UserError&) {
            }
        }
    } catch (const UserError&) {
    }
    return 0;
}
