// EncodeGbk on a whole invoice file of 100,000 lines, against a plain bulk conversion by
// the codec (the floor) and a character-by-character conversion (what a per-character
// "?" substitution costs). Compare the times side by side within one run.
#include "platform/Gbk.h"

#include <QStringEncoder>
#include <benchmark/benchmark.h>

namespace {

QString InvoiceText(bool withUnmappable)
{
    const QString line = QString::fromUtf16(
        u"    <Sph><Xh>1</Xh><Spmc>办公用品 A4 复印纸 70g 500张/包</Spmc><Ggxh>A4</Ggxh><Jldw>包</Jldw>"
        u"<Spbm>1060201070000000000</Spbm><Sl>0.13</Sl><Je>1234.56</Je></Sph>\r\n");
    QString text;
    text.reserve(line.size() * 100000);
    for (int i = 0; i < 100000; ++i)
        text += line;
    if (withUnmappable)
        text[text.size() / 2] = QChar(0x0E01); // one character GBK cannot hold
    return text;
}

void BaselineCodecBulk(benchmark::State& state)
{
    const QString text = InvoiceText(false);
    for (auto _ : state) {
        QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
        const QByteArray bytes = encoder.encode(text);
        benchmark::DoNotOptimize(bytes.size());
    }
}

void BaselinePerCharacter(benchmark::State& state)
{
    const QString text = InvoiceText(false);
    for (auto _ : state) {
        QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
        QByteArray out;
        out.reserve(text.size() * 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            out += QByteArray(encoder.encode(QStringView(text).mid(i, 1)));
        benchmark::DoNotOptimize(out.size());
    }
}

void EncodeGbkInvoice(benchmark::State& state)
{
    const QString text = InvoiceText(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(qelvano::EncodeGbk(text).size());
}

} // namespace

BENCHMARK(BaselineCodecBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselinePerCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeGbkInvoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
