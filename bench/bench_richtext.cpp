// Rich text of a 1 MB document template (paragraphs, fields, tables and a
// picture): parse and write back, against one pass that only counts braces
// over the same bytes (goal: within 10x); the upgrade to our rich-edit
// format, against the parse-write round trip (goal: within 3x).
#include "RtfTokenizer.h"
#include "RtfTree.h"
#include "dmDocTemplateClient.h"

#include "bench_main.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds the same bytes each time: a header with fonts, colours and page size, one picture, then
// numbered sections with fields and tables until the size is reached.
QByteArray templateRtf()
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
        "Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;}"
        "\\paperw12240\\paperh15840\\margl1440\\margr1440\n";
    rtf += "{\\*\\shppict{\\pict\\pngblip\\picw400\\pich300 ";
    // Writes 60,000 picture bytes as hex pairs with a line break after each 64th, which makes
    // 120,000 digits and 937 breaks, over a tenth of the document.
    for (int i = 0; i < 60000; ++i)
        rtf += i % 64 == 63 ? "a5\n" : "a5";
    rtf += "}}\\par\n";
    int n = 0;
    // The size is tested before a section is added, so the result ends a little above 1 MiB, by
    // less than one section and the closing brace.
    while (rtf.size() < 1024 * 1024) {
        ++n;
        rtf += "\\pard\\qj\\sa120 {\\b Section " + QByteArray::number(n) +
               "} The borrower {\\chcbpat2 shows} a net worth of "
               "{\\field{\\*\\fldinst{MERGEFIELD NetWorth}}{\\fldrslt{NetWorth}}} and caf\\'e9 "
               "\\u8364? income over the year.\\par\n";
        rtf += "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clcbpat2\\cellx3000\\clbrdrt\\brdrs\\cellx6000"
               "\\cellx9000\\pard\\intbl Cash\\cell {\\field{\\*\\fldinst{MERGEFIELD "
               "Cash}}{\\fldrslt{Cash}}}\\cell "
               "12\\cell\\row\n"
               "\\trowd\\trgaph108\\cellx4500\\cellx9000\\pard\\intbl Debt\\cell 7\\cell\\row\\pard\\par\n";
    }
    // Closes the group opened by the very first brace, so the braces balance.
    rtf += "}";
    return rtf;
}

// Built on the first call and shared by all the benchmarks here. They fetch it before their timed
// loops, so building it is not measured.
const QByteArray &document()
{
    static const QByteArray rtf = templateRtf();
    return rtf;
}

void BM_BraceCountOnly(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        qsizetype open = 0;
        qsizetype close = 0;
        // Each comparison adds 0 or 1, so both counts come from a single pass without a branch per
        // brace.
        for (const char c : rtf) {
            open += c == '{';
            close += c == '}';
        }
        benchmark::DoNotOptimize(open);
        benchmark::DoNotOptimize(close);
    }
    // Iterations times document size lets the library report bytes per second, which puts the
    // benchmarks on one scale.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_BraceCountOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndWrite(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        const RichText::RtfParseResult parsed = RichText::parseRtf(rtf);
        QByteArray out = RichText::writeRtf(parsed.root);
        // Parsing and writing must give back the input byte for byte; a difference marks the run
        // as failed. The comparison is inside the loop, so its cost is part of the figure.
        if (out != rtf)
            state.SkipWithError("round trip changed the bytes");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ParseAndWrite)->Unit(benchmark::kMillisecond);

// The round trip's parts, to see where its time goes: the tokens alone, the
// tree built and dropped, and an already parsed tree written out.
void BM_TokenizeOnly(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        RichText::RtfTokenizer tokens(rtf);
        qsizetype count = 0;
        // The End token stops the loop and is not counted. The count is only there to keep the
        // work from being optimised away.
        for (RichText::RtfToken t = tokens.next(); t.kind != RichText::RtfToken::Kind::End; t = tokens.next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        // The tree is local to the loop body, so freeing it is timed together with building it.
        const RichText::RtfParseResult parsed = RichText::parseRtf(rtf);
        benchmark::DoNotOptimize(parsed.root.children.size());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_WriteOnly(benchmark::State &state)
{
    const QByteArray &rtf = document();
    // Parsed once before the loop, leaving only the writing to be timed.
    const RichText::RtfParseResult parsed = RichText::parseRtf(rtf);
    for (auto _ : state) {
        QByteArray out = RichText::writeRtf(parsed.root);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond);

void BM_ConvertToRichEditFormat(benchmark::State &state)
{
    // Latin-1 gives one character per byte, so text.size() equals the document's byte count and
    // the rate below compares with the other benchmarks.
    const QString text = QString::fromLatin1(document());
    for (auto _ : state) {
        QString out = TdmDocTemplateClient::ConvertToRichEditFormat(text);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ConvertToRichEditFormat)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A core application is enough here, so no platform plugin is loaded and no display setting is
    // needed.
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}
