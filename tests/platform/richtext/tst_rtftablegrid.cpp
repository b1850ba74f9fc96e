// Tables rebuilt on their grid give the same document whichever way the
// rebuild places the rows: in the children's own storage (rows that grow,
// shrink or keep their size) or in new storage, and every paragraph's text
// survives.
#include "RtfDocumentView.h"
#include "RtfTableGrid.h"
#include "RtfTree.h"

#include <QtTest>

using namespace RichText;

class TestRtfTableGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storageDoesNotChangeTheResult_data();
    void storageDoesNotChangeTheResult();
    void shrinkingRowsMoveTheRestForward();
};

namespace {

// A row that grows when rebuilt: padding words are added to every cell,
// and the 2-cell row spreads over a 3-column grid.
const QByteArray kGrowingTable =
    "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clcbpat2\\cellx3000\\clbrdrt\\brdrs\\cellx6000\\cellx9000"
    "\\pard\\intbl Cash\\cell {\\field{\\*\\fldinst{Cash}}{\\fldrslt{Cash}}}\\cell 12\\cell\\row\n"
    "\\trowd\\trgaph108\\cellx4500\\clftsWidth3\\clwWidth4500\\clbrdrb\\brdrs\\cellx9000\\pard\\intbl Debt"
    "\\cell 7\\cell\\row\\pard\\par\n";

// A row that shrinks: the blank text inside its definition goes.
const QByteArray kShrinkingTable = "\\trowd\n\n\\clpadl15\\clpadfl3\\clpadr15\\clpadfr3\\cellx100\n"
                                   "\\pard\\intbl a\\cell\\row\\pard z\\par\n";

// A row already on its grid: rebuilt, it keeps its size, so what follows
// it stays where it is.
const QByteArray kSteadyTable = "\\trowd\\clpadl15\\clpadfl3\\clpadr15\\clpadfr3\\cellx9360"
                                "\\pard\\intbl a\\cell\\row{\\b Bold}\\par\n";

QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\paperw12240\\margl1440\\margr1440 " + body + "}";
}

QByteArray repeated(const QByteArray &part, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += "\\pard {\\i Part} " + QByteArray::number(i) + "\\par\n" + part;
    return out;
}

// The paragraphs' texts, without the tabs of the cells that merges add.
QStringList paragraphTexts(const RtfDocumentView &view)
{
    QStringList texts;
    for (const RtfParagraph &p : view.paragraphs())
        texts << QString(p.text).remove(QLatin1Char('\t'));
    return texts;
}

QByteArray rebuilt(RtfNode root, qsizetype extraCapacity, bool &sameStorage)
{
    RtfNode *doc = documentGroup(root);
    if (!doc)
        return {};
    if (extraCapacity > 0)
        doc->children.reserve(doc->children.size() + size_t(extraCapacity));
    else
        doc->children.shrink_to_fit();
    const RtfNode *storage = doc->children.data();
    TableGridOptions options;
    options.tableWidth = 9360;
    rebuildTablesOnGrid(*doc, options);
    sameStorage = doc->children.data() == storage;
    return writeRtf(root);
}

} // namespace

void TestRtfTableGrid::storageDoesNotChangeTheResult_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("inPlaceWithRoom");
    QTest::addColumn<int>("tables");
    QTest::newRow("growing rows") << document(repeated(kGrowingTable, 40)) << true << 40;
    QTest::newRow("shrinking rows") << document(repeated(kShrinkingTable, 40)) << true << 40;
    QTest::newRow("rows that keep their size") << document(repeated(kSteadyTable, 40)) << true << 40;
    // A shrinking table before growing ones: what follows it first moves
    // towards the start, then towards the end.
    QTest::newRow("shrinking, then growing rows")
        << document(kShrinkingTable + repeated(kGrowingTable, 40)) << false << 41;
    QTest::newRow("growing, then shrinking rows")
        << document(kGrowingTable + repeated(kShrinkingTable, 20)) << true << 21;
}

void TestRtfTableGrid::storageDoesNotChangeTheResult()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, inPlaceWithRoom);
    QFETCH(int, tables);
    const RtfParseResult parsed = parseRtf(rtf);
    QVERIFY(parsed.ok);
    bool tightInPlace = false;
    bool roomyInPlace = false;
    const QByteArray tight = rebuilt(parsed.root, 0, tightInPlace);
    const QByteArray roomy = rebuilt(parsed.root, 100000, roomyInPlace);
    QCOMPARE(roomyInPlace, inPlaceWithRoom);
    QCOMPARE(roomy, tight);
    // What the rebuild made reads back as the same text and tables.
    const RtfParseResult again = parseRtf(tight);
    QVERIFY(again.ok);
    const RtfDocumentView view(again.root);
    QCOMPARE(paragraphTexts(view), paragraphTexts(RtfDocumentView(parsed.root)));
    QCOMPARE(view.tables().size(), tables);
    for (const RtfTable &t : view.tables())
        for (const RtfRow &row : t.rows)
            QCOMPARE(row.cells.last().rightBoundary, 9360);
}

void TestRtfTableGrid::shrinkingRowsMoveTheRestForward()
{
    const RtfParseResult parsed = parseRtf(document(repeated(kShrinkingTable, 2)));
    QVERIFY(parsed.ok);
    bool inPlace = false;
    const QByteArray out = rebuilt(parsed.root, 0, inPlace);
    QVERIFY(inPlace);
    const QByteArray row = "\\trowd \\clpadl15 \\clpadfl3 \\clpadr15 \\clpadfr3 \\cellx9360 \n"
                           "\\pard\\intbl a\\cell \\row \\pard z\\par\n";
    QCOMPARE(out, document("\\pard {\\i Part} 0\\par\n" + row + "\\pard {\\i Part} 1\\par\n" + row));
}

QTEST_GUILESS_MAIN(TestRtfTableGrid)
#include "tst_rtftablegrid.moc"
