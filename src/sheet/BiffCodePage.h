#pragma once
// Excel 5 and 95 files (BIFF5) keep their texts as bytes in the Windows code page named
// by the CODEPAGE record; Excel 97 and later store UTF-16 and need none of this.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace qelvano::sheet::biff {

class CodePage {
public:
    // Windows-1252, what Excel assumes for a file without a CODEPAGE record.
    CodePage() : CodePage(1252) {}
    // Fails with LoadFailure::UnknownCodePage when the system cannot decode it.
    static CodePage FromRecord(std::uint16_t number) { return CodePage(number); }

    QString decode(QByteArrayView bytes) const;

private:
    explicit CodePage(std::uint16_t number);

    std::uint16_t number_;
};

} // namespace qelvano::sheet::biff
