// The goods export file reader must give an outcome for any bytes: no crash, no hang, and
// records that keep the reader's promises.
#include "goods/GoodsFileReader.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace qelvano;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const GoodsFileReading reading = ReadGoodsBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    switch (reading.outcome) {
    case GoodsFileReading::Outcome::Rejected:
        if (reading.error != GoodsFileFormatMessage() || !reading.records.empty())
            std::abort();
        break;
    case GoodsFileReading::Outcome::Unreadable:
        if (!reading.error || !reading.records.empty())
            std::abort();
        break;
    case GoodsFileReading::Outcome::Accepted:
        for (const GoodsRecord& record : reading.records) {
            // At least BM, and the present fields form a leading run.
            if (!record.present(GoodsRecord::BM))
                std::abort();
            bool leading = true;
            for (const auto& field : record.fields) {
                if (field && !leading)
                    std::abort();
                leading = leading && field.has_value();
                if (field && field->contains(QChar::ReplacementCharacter))
                    std::abort();
            }
        }
        break;
    }
    return 0;
}
