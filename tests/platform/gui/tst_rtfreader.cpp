// The rich-text subset reader.
#include "RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QtTest>

namespace {

// A stretch of text with one character format, together with the alignment of the paragraph it
// stands in.
struct Run
{
    QString text;
    QTextCharFormat format;
    Qt::Alignment align;
};

// Flattens the document in reading order. Qt splits a block into fragments where the character
// format changes, so each format change starts a new Run; an empty paragraph adds none.
QList<Run> runsOf(const QTextDocument &doc)
{
    QList<Run> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat(), b.blockFormat().alignment()});
    return runs;
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
    void characterFormats();
    void paragraphAlignment();
    void simpleTable();
    void notRtfIsPlainText();
    void pastTheLimitsLeavesTheDocument();
};

void TestRtfReader::plainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two}") << "one\ntwo";
    QTest::newRow("groups") << QByteArray("{\\rtf1 {\\b Bold} plain\\par x}") << "Bold plain\nx";
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}") << QString("a\nb\tc");
    QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{x\\} \\\\}") << "{x} \\";
    QTest::newRow("ansi byte") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}")
                               << QString("caf\u00e9 \u20ac");
    QTest::newRow("unicode skips fallback")
        << QByteArray("{\\rtf1 \\u8364?x \\uc2\\u-3998ab!}") << QString("\u20acx \uf062!");
    QTest::newRow("skipped destinations")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator W;}"
               "{\\info{\\title T}}{\\pict 0123abcd}keep}")
        << "keep";
    // The field's instruction is dropped and its result stays in the text as if typed there.
    QTest::newRow("field result only")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} end}") << "link end";
}

void TestRtfReader::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(RtfReader::plainText(rtf), text);
}

void TestRtfReader::characterFormats()
{
    QTextDocument doc;
    // Sizes are in half-points, so \fs20 is 10 pt and \fs32 is 16 pt. The colour table opens with
    // an empty entry 0, which makes \cf1 red and \cf2 blue.
    QVERIFY(RtfReader::read("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                            "\\f0\\fs20 {\\b bold}{\\i italic}{\\ul under\\ulnone line}"
                            "{\\f1\\fs32\\cf1 red}\\cf2 blue\\plain plain}",
                            doc));
    const auto runs = runsOf(doc);
    QStringList texts;
    for (const Run &r : runs)
        texts << r.text;
    // Comparing the whole list first also guards the fixed indexes below: a failed QCOMPARE
    // returns from the test.
    QCOMPARE(texts, (QStringList{"bold", "italic", "under", "line", "red", "blue", "plain"}));
    QCOMPARE(runs.at(0).format.fontWeight(), int(QFont::Bold));
    QCOMPARE(runs.at(0).format.fontPointSize(), 10.0);
    QCOMPARE(runs.at(0).format.fontFamilies().toStringList(), QStringList{"Arial"});
    QVERIFY(runs.at(1).format.fontItalic());
    QVERIFY(runs.at(1).format.fontWeight() != int(QFont::Bold)); // the group ended
    QVERIFY(runs.at(2).format.fontUnderline());
    QVERIFY(!runs.at(3).format.fontUnderline());
    QCOMPARE(runs.at(4).format.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    QCOMPARE(runs.at(4).format.fontPointSize(), 16.0);
    QCOMPARE(runs.at(4).format.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(runs.at(5).format.foreground().color(), QColor(0, 0, 255));
    // \plain goes back to the format's default of 24 half-points, not to the \fs20 set earlier in
    // the document.
    QCOMPARE(runs.at(6).format.fontPointSize(), 12.0);
    // Checks that no colour is set at all; an explicit black would fail here.
    QVERIFY(!runs.at(6).format.hasProperty(QTextFormat::ForegroundBrush));
}

void TestRtfReader::paragraphAlignment()
{
    QTextDocument doc;
    // \pard drops the centring, so the second paragraph is left-aligned although its text says
    // "right?". The last one has no closing \par and still counts as the fourth block.
    RtfReader::read("{\\rtf1 \\qc centre\\par \\pard right?\\par \\qr right\\par \\pard\\qj just}", doc);
    QCOMPARE(doc.blockCount(), 4);
    QCOMPARE(doc.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
    QCOMPARE(doc.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignJustify);
}

void TestRtfReader::simpleTable()
{
    QTextDocument doc;
    // \cellx gives right edges measured from the left, not widths: 1440 and 4320 make columns of
    // 1440 and 2880 twips, hence 96 and 192 units below. Just one cell asks for a border, and that
    // is enough for the table to get one.
    RtfReader::read("{\\rtf1 Before\\par"
                    "\\trowd\\clbrdrb\\brdrs\\cellx1440\\cellx4320\\pard\\intbl Crop\\cell Yield\\cell\\row"
                    "\\trowd\\cellx1440\\cellx4320\\pard\\intbl Wheat\\cell {\\b 72}\\cell\\row"
                    "\\pard After\\par}",
                    doc);
    QTextTable *table = nullptr;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(f)))
            break;
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    const auto cellText = [&](int r, int c) {
        QTextCursor cur = table->cellAt(r, c).firstCursorPosition();
        // Selecting from the cell's first to its last position keeps neighbouring cells out of the
        // text.
        cur.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
        return cur.selectedText();
    };
    QCOMPARE(cellText(0, 0), QStringLiteral("Crop"));
    QCOMPARE(cellText(0, 1), QStringLiteral("Yield"));
    QCOMPARE(cellText(1, 0), QStringLiteral("Wheat"));
    QCOMPARE(cellText(1, 1), QStringLiteral("72"));
    const auto widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(0).rawValue(), 96.0); // 1440 twips at 96 units per inch
    QCOMPARE(widths.at(1).rawValue(), 192.0);
    QVERIFY(table->format().border() > 0);
    const QString all = doc.toPlainText();
    QVERIFY(all.startsWith(QLatin1String("Before")));
    // Trimmed because the final \par may leave an empty paragraph after "After".
    QVERIFY(all.trimmed().endsWith(QLatin1String("After")));
}

void TestRtfReader::notRtfIsPlainText()
{
    QTextDocument doc;
    // False means the input was not RTF, yet the document is still filled with it as it stands;
    // this differs from the limit failures below, which leave the document alone.
    QVERIFY(!RtfReader::read("just text\nline", doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("just text\nline"));
}

void TestRtfReader::pastTheLimitsLeavesTheDocument()
{
    QTextDocument doc;
    QVERIFY(RtfReader::read("{\\rtf1 kept}", doc));
    // The braces balance, so the nesting depth is what makes this input fail.
    const QByteArray deep = "{\\rtf1 " + QByteArray(1000, '{') + "x" + QByteArray(1000, '}') + "}";
    QVERIFY(!RtfReader::read(deep, doc));
    // The word announces far more binary data than the input holds.
    QVERIFY(!RtfReader::read("{\\rtf1 \\bin999999999 x}", doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
