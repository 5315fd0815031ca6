#include "SheetTestSupport.h"

#include <gtest/gtest.h>

#include "sheet/GsfContainer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <QFile>

#include <bit>
#include <cmath>
#include <stdexcept>

namespace qelvano::sheet::testing {

QString FixturePath(const QString& name)
{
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
    const double scale = std::max(std::fabs(a.number), std::fabs(b.number));
    return a.row == b.row && a.column == b.column && a.kind == b.kind && a.text == b.text &&
           std::fabs(a.number - b.number) <= scale * 1e-14;
}

void PrintTo(const CellValue& cell, std::ostream* os)
{
    QString text = cell.text;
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
                EXPECT_EQ(&sheet.cell(column, row), &c) << row << "," << column;
                if (c.kind != CellKind::Empty)
                    cells.push_back({row, column, c.kind, c.text, c.number});
            });
            return true;
        }
        void restart() override { cells.clear(); }
    } collector(sheet);
    VisitRows(sheet, collector);
    return collector.cells;
}

namespace {

QByteArray Finish(GsfOutfile* outfile, GsfOutput* sink)
{
    gsf_output_close(GSF_OUTPUT(outfile));
    g_object_unref(outfile);
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(gsf_output_size(sink)));
    gsf_output_close(sink);
    g_object_unref(sink);
    return data;
}

void WriteMember(GsfOutfile* outfile, const QString& name, const QByteArray& data, bool isZip)
{
    // ZIP members may sit in folders: create them on the way.
    GsfOutfile* folder = outfile;
    std::vector<GsfOutput*> opened;
    const QStringList steps = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        GsfOutput* dir = gsf_outfile_new_child(folder, steps[i].toUtf8().constData(), TRUE);
        opened.push_back(dir);
        folder = GSF_OUTFILE(dir);
    }
    GsfOutput* child = isZip ? gsf_outfile_new_child_full(folder, steps.last().toUtf8().constData(), FALSE,
                                                          "compression-level", 8 /* GSF_ZIP_DEFLATED */, nullptr)
                             : gsf_outfile_new_child(folder, steps.last().toUtf8().constData(), FALSE);
    gsf_output_write(child, static_cast<size_t>(data.size()), reinterpret_cast<const guint8*>(data.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        gsf_output_close(*it);
        g_object_unref(*it);
    }
}

} // namespace

QByteArray MakeZip(const std::vector<std::pair<QString, QByteArray>>& members)
{
    EnsureGsfInitialised();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* zip = gsf_outfile_zip_new(sink, nullptr);
    for (const auto& [name, data] : members)
        WriteMember(zip, name, data, true);
    return Finish(zip, sink);
}

QByteArray MakeOle2(const std::vector<std::pair<QString, QByteArray>>& streams)
{
    EnsureGsfInitialised();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    for (const auto& [name, data] : streams)
        WriteMember(ole, name, data, false);
    return Finish(ole, sink);
}

QByteArray U16(std::uint16_t v)
{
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
    return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}

QByteArray Record(std::uint16_t id, const QByteArray& payload)
{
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
    return Record(0x0085, U32(offset) + QByteArray(2, '\0') + QByteArray(1, static_cast<char>(name.size())) +
                              QByteArray(1, '\x01') + utf16);
}

} // namespace

QByteArray WorkbookStream(const QByteArray& extraGlobals, const std::vector<std::pair<QString, QByteArray>>& sheets)
{
    const QByteArray eof = Record(0x000A, {});
    qsizetype globalsSize = Bof(0x0005).size() + extraGlobals.size() + eof.size();
    for (const auto& sheet : sheets)
        globalsSize += BoundSheet(0, sheet.first).size();
    QByteArray globals = Bof(0x0005) + extraGlobals;
    QByteArray substreams;
    for (const auto& [name, records] : sheets) {
        globals += BoundSheet(static_cast<std::uint32_t>(globalsSize + substreams.size()), name);
        substreams += Bof(0x0010) + records + eof;
    }
    return globals + eof + substreams;
}

} // namespace qelvano::sheet::testing
