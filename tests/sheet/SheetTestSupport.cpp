/*
 * Helpers for the sheet tests: they locate and read fixtures, compare and print cells, and collect
 * a worksheet's non-empty cells through VisitRows while checking them against random access. They
 * also build inputs by hand: ZIP archives through libzip, and BIFF8 records and workbook streams
 * byte by byte. U16, U32 and F64 write little-endian bytes; Record wraps a payload; Bof,
 * BoundSheet and WorkbookStream build on Record. WorkbookStream sizes the globals before it
 * writes, so each sheet offset is known in advance.
 */
#include "SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <zip.h>

#include <bit>
#include <cmath>
#include <stdexcept>

namespace qelvano::sheet::testing {

QString FixturePath(const QString& name)
{
    // With an empty name, the result is the sheet fixture directory itself, ending in a slash.
    return QStringLiteral(QELVANO_FIXTURES_DIR "/sheet/") + name;
}

QByteArray ReadFixture(const QString& name)
{
    QFile f(FixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return f.readAll();
}

bool operator==(const CellValue& a, const CellValue& b)
{
    // Numbers compare with a relative tolerance of 1e-14 of the larger magnitude. For example,
    // 12.5 and 12.5000000000001 differ by 1e-13, which is within 1.25e-13, so they are equal. Two
    // zeros give a scale of 0 and must match exactly.
    const double scale = std::max(std::fabs(a.number), std::fabs(b.number));
    return a.row == b.row && a.column == b.column && a.kind == b.kind && a.text == b.text &&
           std::fabs(a.number - b.number) <= scale * 1e-14;
}

void PrintTo(const CellValue& cell, std::ostream* os)
{
    QString text = cell.text;
    // Long texts, such as the 400-part fixture text, are cut to 30 characters so that failure
    // output stays readable.
    if (text.size() > 30)
        text = text.left(30) + QStringLiteral("…");
    *os << "(" << cell.row << "," << cell.column << ") kind " << static_cast<int>(cell.kind) << " \""
        << text.toStdString() << "\" " << cell.number;
}

std::vector<CellValue> NonEmptyCells(const Worksheet& sheet)
{
    // Each cell the visit gives is checked against random access, which must agree.
    struct Collector : RowVisitor {
        const Worksheet& sheet;
        std::vector<CellValue> cells;
        explicit Collector(const Worksheet& s) : sheet(s) {}
        bool visitRow(int row, const RowCells& rowCells) override
        {
            rowCells.forEachCell([&](int column, const Cell& c) {
                // Checks identity, not only value: random access, with column first, must return
                // the very object the visit gave.
                EXPECT_EQ(&sheet.cell(column, row), &c) << row << "," << column;
                if (c.kind != CellKind::Empty)
                    cells.push_back({row, column, c.kind, c.text, c.number});
            });
            return true;
        }
        // Only the cells of the final pass are kept.
        void restart() override { cells.clear(); }
    } collector(sheet);
    VisitRows(sheet, collector);
    return collector.cells;
}

QByteArray MakeZip(const std::vector<std::pair<QString, QByteArray>>& members)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source serves as the archive's sink. zip_source_keep adds a reference so
    // that zip_close leaves the sink alive to be read back, and the zip_source_free at the end
    // drops that reference.
    zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(sink); // kept past zip_close, to read the archive back
    zip_t* archive = zip_open_from_source(sink, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot start a ZIP archive");
    for (const auto& [name, data] : members) {
        // With freep 0, libzip neither copies nor frees the data; it reads the data when zip_close
        // writes the archive. The members must therefore stay alive through that call.
        zip_source_t* member = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), member, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("cannot add " + name.toStdString());
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write the ZIP archive");
    zip_stat_t stat;
    zip_stat_init(&stat);
    QByteArray bytes;
    // The written archive is read back whole. If stat or open fails, the result is empty, and a
    // negative read count also leaves it empty.
    if (zip_source_stat(sink, &stat) == 0 && zip_source_open(sink) == 0) {
        bytes.resize(static_cast<qsizetype>(stat.size));
        const zip_int64_t n = zip_source_read(sink, bytes.data(), stat.size);
        zip_source_close(sink);
        bytes.resize(static_cast<qsizetype>(std::max<zip_int64_t>(n, 0)));
    }
    zip_source_free(sink);
    zip_error_fini(&error);
    return bytes;
}

QByteArray U16(std::uint16_t v)
{
    // Low byte first: 0x0809 becomes bytes 09 08.
    const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    return QByteArray(bytes, 2);
}

QByteArray U32(std::uint32_t v)
{
    return U16(static_cast<std::uint16_t>(v)) + U16(static_cast<std::uint16_t>(v >> 16));
}

QByteArray F64(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    // The IEEE bits of the double go out as two U32 values, low half first, giving the 8
    // little-endian bytes of the double.
    return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}

QByteArray Record(std::uint16_t id, const QByteArray& payload)
{
    // Each record header is the 16-bit id followed by the payload length as 16 bits.
    return U16(id) + U16(static_cast<std::uint16_t>(payload.size())) + payload;
}

namespace {

QByteArray Bof(std::uint16_t kind)
{
    return Record(0x0809, U16(0x0600) + U16(kind) + QByteArray(12, '\0'));
}

QByteArray BoundSheet(std::uint32_t offset, const QString& name)
{
    QByteArray utf16;
    for (QChar c : name)
        utf16 += U16(c.unicode());
    // The payload is the 4-byte offset of the sheet's BOF, two zero bytes, the name length as one
    // byte, a flag byte, and then the name as UTF-16LE units.
    return Record(0x0085, U32(offset) + QByteArray(2, '\0') + QByteArray(1, static_cast<char>(name.size())) +
                              QByteArray(1, '\x01') + utf16);
}

} // namespace

QByteArray WorkbookStream(const QByteArray& extraGlobals, const std::vector<std::pair<QString, QByteArray>>& sheets)
{
    const QByteArray eof = Record(0x000A, {});
    // BoundSheet's size does not depend on its offset, so BoundSheet(0, name) gives the final
    // size. For one sheet "S" with no extra globals: BOF 20 + EOF 4 + BoundSheet 14 = 38, which is
    // exactly where the sheet's BOF lands.
    qsizetype globalsSize = Bof(0x0005).size() + extraGlobals.size() + eof.size();
    for (const auto& sheet : sheets)
        globalsSize += BoundSheet(0, sheet.first).size();
    QByteArray globals = Bof(0x0005) + extraGlobals;
    QByteArray substreams;
    for (const auto& [name, records] : sheets) {
        // The offset is taken before this sheet's substream is appended, so it points at that
        // substream's BOF.
        globals += BoundSheet(static_cast<std::uint32_t>(globalsSize + substreams.size()), name);
        substreams += Bof(0x0010) + records + eof;
    }
    return globals + eof + substreams;
}

} // namespace qelvano::sheet::testing
