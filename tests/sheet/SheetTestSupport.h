#pragma once
#include "sheet/Workbook.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace qelvano::sheet::testing {

QString FixturePath(const QString& name);
QByteArray ReadFixture(const QString& name);

// One cell as the reader reports it, for comparing whole sheets.
struct CellValue {
    int row;
    int column;
    CellKind kind;
    QString text;
    double number;
};
bool operator==(const CellValue& a, const CellValue& b); // numbers equal to 15 significant digits
void PrintTo(const CellValue& cell, std::ostream* os);

// Every non-empty cell of the used range, row by row.
std::vector<CellValue> NonEmptyCells(const Worksheet& sheet);

// Containers for inputs no office program writes: a ZIP archive of deflated members
// (libzip's writer), and a compound file of streams in its root storage, with sectors of
// 1 << sectorShift bytes (512 or 4096) and the streams under 4096 bytes in the mini stream.
QByteArray MakeZip(const std::vector<std::pair<QString, QByteArray>>& members);
QByteArray MakeOle2(const std::vector<std::pair<QString, QByteArray>>& streams, int sectorShift = 9);

// BIFF8 records by hand.
QByteArray Record(std::uint16_t id, const QByteArray& payload);
QByteArray U16(std::uint16_t v);
QByteArray U32(std::uint32_t v);
QByteArray F64(double v);
// A workbook stream: globals (BOF, extraGlobals, one BOUNDSHEET per sheet, EOF), then one
// worksheet substream per entry (BOF, its records, EOF).
QByteArray WorkbookStream(const QByteArray& extraGlobals, const std::vector<std::pair<QString, QByteArray>>& sheets);

} // namespace qelvano::sheet::testing
