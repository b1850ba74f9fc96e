// The headless rich-text conversion toolkit of the document templates.
#include "RtfDocumentView.h"
#include "RtfTree.h"
#include "frmDocDXUtil.h"

#include <QtTest>

using namespace RichText;

namespace {

// On a parse failure the list holds the error text as its one entry, so a comparison that fails
// shows the reason rather than an empty list.
QStringList paragraphTexts(const QString &rtf)
{
    const RtfParseResult r = parseRtf(rtf.toLatin1());
    if (!r.ok)
        return {QStringLiteral("<unparsable: %1>").arg(r.error)};
    QStringList texts;
    const RtfDocumentView view(r.root);
    for (const RtfParagraph &p : view.paragraphs())
        texts << p.text;
    return texts;
}

// Two tables kept apart by the Caption paragraph. The first mixes a row of four cells with a row
// of two, which forces a common grid; the second is regular. The text width is 12240 - 1440 - 1440
// = 9360 twips. One cell has its own left padding of 40 and a background, to show that cell
// properties outlive a rebuild.
const char *const kTwoTables = "{\\rtf1\\paperw12240\\margl1440\\margr1440 Intro\\par"
                               "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000"
                               "\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row"
                               "\\trowd\\clpadl40\\clpadfl3\\clcbpat2\\cellx2000\\cellx4000"
                               "\\pard\\intbl e\\cell f\\cell\\row"
                               "\\pard Caption\\par"
                               "\\trowd\\cellx3000\\cellx6000\\pard\\intbl g\\cell h\\cell\\row"
                               "\\pard Outro\\par}";

} // namespace

// Most tests load RTF into a TfrmDocDXUtil, run one operation and compare either the exact RTF or
// what RtfDocumentView reads from it. Positions count characters of the body text, where a picture
// and a paragraph end take one each, and a TextRange is a start and a length. Exact comparisons
// include the spaces that end control words, so a change in how RTF is written shows up here too.
class TestDocDXUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatBookmarkName_data();
    void formatBookmarkName();
    void alignment();
    void removeInvalidMetafile_data();
    void removeInvalidMetafile();
    void removeBackgroundColorCodes();
    void removeMergeFieldCodes();
    void mergeFieldInstructions_data();
    void mergeFieldInstructions();
    void convertTables();
    void convertTablesKeepsOddRows();
    void lookups();
    void headersAndFooters();
    void orientationAndZoom();
    void hiding();
    void tableTagsAndPlaceholders();
    void tableBorders();
    void characterFormats();
    void unreadableTextLeavesDocument();
};

void TestDocDXUtil::formatBookmarkName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::newRow("both braces") << "{x}"
                                 << "<x>";
    QTest::newRow("none") << "x"
                          << "<x>";
    QTest::newRow("opening only") << "{x"
                                  << "<x>";
    // At most one brace goes from each end before the angle brackets are put on, so inner braces
    // stay part of the name.
    QTest::newRow("only one of each") << "{{x}}"
                                      << "<{x}>";
}

void TestDocDXUtil::formatBookmarkName()
{
    QFETCH(QString, input);
    QFETCH(QString, name);
    QCOMPARE(TfrmDocDXUtil::FormatBookmarkName(input), name);
}

void TestDocDXUtil::alignment()
{
    QCOMPARE(TfrmDocDXUtil::GetDXAlignment(1), RtfAlignment::Right);
    QCOMPARE(TfrmDocDXUtil::GetDXAlignment(2), RtfAlignment::Center);
    QCOMPARE(TfrmDocDXUtil::GetDXAlignment(3), RtfAlignment::Justify);
    // Codes outside 1 to 3, negative ones included, fall back to left.
    for (int code : {0, 4, -1})
        QCOMPARE(TfrmDocDXUtil::GetDXAlignment(code), RtfAlignment::Left);
}

void TestDocDXUtil::removeInvalidMetafile_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("expected");
    // Without a \par after the picture the text comes back unchanged.
    QTest::newRow("no par after the tag") << "{\\rtf1 a{\\pict\\wmetafile8 0102} b}"
                                          << "{\\rtf1 a{\\pict\\wmetafile8 0102} b}";
    // The picture group goes, from its own opening brace to the matching one. The brace that
    // closes the shppict group around it has to stay, or the document would no longer balance.
    QTest::newRow("nested in shppict, text after")
        << "{\\rtf1 a{\\*\\shppict{\\pict\\wmetafile8 01}}{\\b kept}\\par end}"
        << "{\\rtf1 a{\\*\\shppict[INVALID IMAGE FILE REMOVED]}{\\b kept}\\par end}";
    // Plain brace counting would end too early here. The \} is an escaped character, and the three
    // bytes after \bin3, }}x, are raw data; only the brace after them closes the picture.
    QTest::newRow("escaped braces and bin inside")
        << "{\\rtf1 {\\pict\\wmetafile8{\\*\\blipuid 7\\}}\\bin3 }}x} y\\par}"
        << "{\\rtf1 [INVALID IMAGE FILE REMOVED] y\\par}";
    // One call with the position of the first picture also replaces a second one with the same
    // text.
    QTest::newRow("identical copies go too")
        << "{\\rtf1 {\\pict\\wmetafile8 01}\\par{\\pict\\wmetafile8 01}\\par}"
        << "{\\rtf1 [INVALID IMAGE FILE REMOVED]\\par[INVALID IMAGE FILE REMOVED]\\par}";
    QTest::newRow("never closes") << "{\\rtf1 {\\pict\\wmetafile8 01\\par"
                                  << "{\\rtf1 {\\pict\\wmetafile8 01\\par";
}

void TestDocDXUtil::removeInvalidMetafile()
{
    QFETCH(QString, rtf);
    QFETCH(QString, expected);
    // The call expects the position of the brace that opens the picture group, not of the control
    // word.
    const int at = static_cast<int>(rtf.indexOf(QLatin1String("{\\pict\\wmetafile8")));
    const QString out = TfrmDocDXUtil::RemoveInvalidMetafile(rtf, at);
    QCOMPARE(out, expected);
    // Changed text must still parse. Unchanged text is left out because the row that never closes
    // does not parse to begin with.
    if (out != rtf)
        QVERIFY(parseRtf(out.toLatin1()).ok);
}

void TestDocDXUtil::removeBackgroundColorCodes()
{
    TfrmDocDXUtil util;
    QVERIFY(
        util.SetDocumentRtfText("{\\rtf1{\\chcbpat1 Hello} \\chcbpat12 World\\chcbpat0 !{\\footer\\chcbpat3 "
                                "F}\\chcbpat1\\b x}"));
    util.RemoveBackgroundColorCodes(util.GetDocument());
    // Codes with a number other than 0 go, together with the space that ends them, while \chcbpat0
    // stays. In the footer a space must remain: without it \footer and F would run together into
    // another control word.
    QCOMPARE(util.GetDocumentRtfText(), QStringLiteral("{\\rtf1{Hello} World\\chcbpat0 !{\\footer F}\\b x}"));
}

void TestDocDXUtil::removeMergeFieldCodes()
{
    TfrmDocDXUtil util;
    // Three shapes of field: one with a wpfldparam group, which has to go; one with a lower-case
    // keyword, which is left as it is; and one in a footer whose instruction has no inner group
    // and gets one.
    QVERIFY(util.SetDocumentRtfText(
        "{\\rtf1 A{\\field{\\*\\fldinst{MERGEFIELD "
        "NetWorth}}{\\*\\wpfldparam{NetWorth}}{\\fldrslt{NetWorth}}} "
        "B{\\field{\\*\\fldinst{mergefield Cash}}{\\fldrslt{Cash}}} "
        "{\\footer{\\field{\\*\\fldinst MERGEFIELD Debt}{\\fldrslt{$ Debt}}}}\\par}"));
    util.RemoveMergeFieldCodes();
    const QString out = util.GetDocumentRtfText();
    QVERIFY2(!out.contains(QLatin1String("wpfldparam")), qPrintable(out));
    QVERIFY(out.contains(QLatin1String("{\\field{\\*\\fldinst{NetWorth}}{\\fldrslt{NetWorth}}}")));
    QVERIFY(out.contains(QLatin1String("{\\field{\\*\\fldinst{mergefield Cash}}{\\fldrslt{Cash}}}")));
    const RtfParseResult r = parseRtf(out.toLatin1());
    QVERIFY(r.ok);
    const RtfDocumentView v(r.root);
    // The view lists the two body fields here; the one in the footer is checked through the footer
    // text and the raw RTF instead.
    QCOMPARE(v.fields().size(), 2);
    QCOMPARE(v.fields().at(0).instruction, QStringLiteral("NetWorth"));
    QCOMPARE(v.fields().at(0).result, QStringLiteral("NetWorth"));
    QCOMPARE(v.headersFooters().at(0).text, QStringLiteral("$ Debt"));
    QVERIFY(out.contains(QLatin1String("{\\*\\fldinst{Debt}}{\\fldrslt{$ Debt}}")));
}

void TestDocDXUtil::mergeFieldInstructions_data()
{
    // The instruction as written, and as the field has it afterwards: the
    // keyword goes wherever it stands, and what else the instruction shows
    // (characters outside ASCII, tabs, line ends) stays.
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "{\\*\\fldinst{MERGEFIELD NetWorth}}"
                           << "{\\*\\fldinst{NetWorth}}";
    // Formatting and inner groups are dropped and the text joined into one plain group. The raw
    // line break disappears because RTF ignores line ends in its source, so Net and Worth become
    // one word.
    QTest::newRow("words and groups inside") << "{\\*\\fldinst {\\b MERGEFIELD }\\i Net\r\nWorth}"
                                             << "{\\*\\fldinst{NetWorth}}";
    QTest::newRow("keyword twice") << "{\\*\\fldinst{MERGEFIELD MERGEFIELD X}}"
                                   << "{\\*\\fldinst{X}}";
    // The space belongs to what is searched for, so a longer word that merely starts with the
    // keyword is not cut.
    QTest::newRow("keyword without its space") << "{\\*\\fldinst{MERGEFIELDX}}"
                                               << "{\\*\\fldinst{MERGEFIELDX}}";
    // The instruction group stays even when it is empty, so the field keeps its structure.
    QTest::newRow("nothing left") << "{\\*\\fldinst{MERGEFIELD }}"
                                  << "{\\*\\fldinst{}}";
    // The byte e9 is é in code page 1252, which is 233 in Unicode. It is written back as an escape
    // with ? as the substitute for old readers.
    QTest::newRow("hex character") << "{\\*\\fldinst{MERGEFIELD caf\\'e9}}"
                                   << "{\\*\\fldinst{caf\\u233 ?}}";
    QTest::newRow("unicode character") << "{\\*\\fldinst{MERGEFIELD \\u8364?x}}"
                                       << "{\\*\\fldinst{\\u8364 ?x}}";
    QTest::newRow("escaped brace") << "{\\*\\fldinst{MERGEFIELD a\\{b}}"
                                   << "{\\*\\fldinst{a\\{b}}";
    // These are kept as control words. The space after \par ends the word and is not part of the
    // text.
    QTest::newRow("tab and line end") << "{\\*\\fldinst{MERGEFIELD A\\tab B\\par}}"
                                      << "{\\*\\fldinst{A\\tab B\\par }}";
}

void TestDocDXUtil::mergeFieldInstructions()
{
    QFETCH(QString, instruction);
    QFETCH(QString, expected);
    TfrmDocDXUtil util;
    // The instruction is wrapped in a whole field, and the complete document is compared
    // afterwards, so a change outside the instruction would show as well.
    QVERIFY(util.SetDocumentRtfText("{\\rtf1 {\\field" + instruction + "{\\fldrslt{R}}}\\par}"));
    util.RemoveMergeFieldCodes();
    QCOMPARE(util.GetDocumentRtfText(), "{\\rtf1 {\\field" + expected + "{\\fldrslt{R}}}\\par}");
}

void TestDocDXUtil::convertTables()
{
    TfrmDocDXUtil util;
    QVERIFY(util.SetDocumentRtfText(kTwoTables));
    const QStringList before = paragraphTexts(util.GetDocumentRtfText());
    // Rebuilds the rows on a common grid, so cell counts and edges change while the text must not.
    util.ConvertTables();
    const QString out = util.GetDocumentRtfText();
    const RtfParseResult r = parseRtf(out.toLatin1());
    QVERIFY2(r.ok, qPrintable(out));
    const RtfDocumentView v(r.root);
    // Every paragraph's text survives in order; separated tables stay apart.
    QStringList after;
    // A cell end reads as a tab, and the rebuild adds cells to the shorter row. Tabs are therefore
    // taken out on both sides before the texts are compared.
    for (const RtfParagraph &p : v.paragraphs())
        after << QString(p.text).remove(QLatin1Char('\t'));
    QStringList expected = before;
    for (QString &t : expected)
        t.remove(QLatin1Char('\t'));
    QCOMPARE(after, expected);
    QCOMPARE(v.tables().size(), 2);
    const RtfTable &t = v.tables().at(0);
    // Both rows on one 4-column grid over the 9360-twip text width.
    QCOMPARE(t.rows.at(0).cells.size(), 4);
    QCOMPARE(t.rows.at(1).cells.size(), 4);
    // Four equal columns of 9360 / 4 = 2340 twips replace the old edges, which ended at 4000. The
    // second column of either row then ends at 2 * 2340 = 4680.
    QCOMPARE(t.rows.at(0).cells.at(3).rightBoundary, 9360);
    QCOMPARE(t.rows.at(1).cells.at(1).rightBoundary, 4680);
    // The 2-cell row: two cells of two grid columns each.
    const QList<RtfCell> &r1 = t.rows.at(1).cells;
    // Each old cell becomes one that starts a merge and one that continues it, so the text of f
    // moves from cell 1 to cell 2.
    QVERIFY(r1.at(0).mergeFirst && r1.at(1).mergeContinue && r1.at(2).mergeFirst && r1.at(3).mergeContinue);
    QCOMPARE(r1.at(0).text, QStringLiteral("e"));
    QCOMPARE(r1.at(2).text, QStringLiteral("f"));
    // Cell properties kept; padding kept when set, 15 twips when not.
    QCOMPARE(r1.at(0).properties.value("clcbpat"), 2);
    QCOMPARE(r1.at(0).properties.value("clpadl"), 40);
    QCOMPARE(r1.at(2).properties.value("clpadl"), 15);
    QCOMPARE(t.rows.at(0).cells.at(0).properties.value("clpadr"), 15);
    // A table whose rows already fill the grid: no merges.
    for (const RtfCell &c : v.tables().at(1).rows.at(0).cells)
        QVERIFY(!c.mergeFirst && !c.mergeContinue);
    // The input has neither name, so finding one here would mean that the conversion left its own
    // markers in the text.
    QVERIFY(!out.contains(QLatin1String("zConversionTableSeparator")));
    QVERIFY(!out.contains(QLatin1String("bkmWPT")));
}

void TestDocDXUtil::convertTablesKeepsOddRows()
{
    // A row whose \cell sits inside a group is not in the shape the rebuild
    // reads; it is left exactly as written.
    const QString odd = "{\\rtf1\\trowd\\cellx1000\\pard\\intbl{a\\cell}\\row\\pard x\\par}";
    TfrmDocDXUtil util;
    QVERIFY(util.SetDocumentRtfText(odd));
    util.ConvertTables();
    QCOMPARE(util.GetDocumentRtfText(), odd);
}

void TestDocDXUtil::lookups()
{
    TfrmDocDXUtil util;
    // The picture is at 0 and its paragraph end at 1, so [TABLE1] covers 2 to 9. The bookmark in
    // the first cell has a start but no end mark and must be found all the same.
    QVERIFY(util.SetDocumentRtfText(
        "{\\rtf1 {\\*\\bkmkstart fig1}{\\pict\\pngblip 00}{\\*\\bkmkend fig1}\\par"
        "[TABLE1]\\par\\trowd\\cellx1000\\pard\\intbl {\\*\\bkmkstart bkmWPT0000}a\\cell\\row"
        "\\pard mid\\par\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard end\\par}"));
    auto &doc = util.GetDocument();
    const auto tables = doc.view().tables();
    QCOMPARE(tables.size(), 2);
    QCOMPARE(TfrmDocDXUtil::GetBookmarksByPartialName(doc, "WPT").size(), 1);
    // Partial names are matched with case.
    QCOMPARE(TfrmDocDXUtil::GetBookmarksByPartialName(doc, "wpt").size(), 0);
    const RtfTable *byBookmark = TfrmDocDXUtil::GetTableByBookmark(doc, "bkmWPT0000");
    QVERIFY(byBookmark);
    QCOMPARE(byBookmark->start, tables.at(0).start);
    // A null result covers two cases: a bookmark that is not in a table, and a name that does not
    // exist.
    QVERIFY(!TfrmDocDXUtil::GetTableByBookmark(doc, "fig1"));
    QVERIFY(!TfrmDocDXUtil::GetTableByBookmark(doc, "missing"));
    QCOMPARE(TfrmDocDXUtil::GetFigureRangeByBookmark(doc, "fig1"), (TfrmDocDXUtil::TextRange{0, 1}));
    // The reverse case: this bookmark exists but marks a place in a table, not a picture, so there
    // is no range.
    QVERIFY(!TfrmDocDXUtil::GetFigureRangeByBookmark(doc, "bkmWPT0000"));
    const RtfTable *next = TfrmDocDXUtil::GetNextTable(doc, tables.at(0).start);
    QVERIFY(next);
    QCOMPARE(next->start, tables.at(1).start);
    // The search looks for a table that starts after the given position, so the start of the last
    // table finds nothing.
    QVERIFY(!TfrmDocDXUtil::GetNextTable(doc, tables.at(1).start));
    TfrmDocDXUtil::TextRange tag;
    const RtfTable *tagged = TfrmDocDXUtil::GetTableByWPTag(doc, "[TABLE1]", tag);
    QVERIFY(tagged);
    QCOMPARE(tagged->start, doc.view().tables().at(0).start);
    QCOMPARE(tag, (TfrmDocDXUtil::TextRange{2, 8}));
    QVERIFY(!TfrmDocDXUtil::GetTableByWPTag(doc, "mid", tag) || tag.start != 0);
    TfrmDocDXUtil::TextRange inside;
    // The only lower-case a in the document is the text of a cell, and a tag inside a table does
    // not count.
    QVERIFY(!TfrmDocDXUtil::GetTableByWPTag(doc, "a", inside));
}

void TestDocDXUtil::headersAndFooters()
{
    TfrmDocDXUtil util;
    // This goes into a second document, which serves as the source for the copies into the main
    // one below.
    QVERIFY(util.SetHeaderFooterDocumentRtfText("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\headerf\\pard\\qc "
                                                "First\\par}{\\footer\\pard\\qr Page\\par}Body}"));
    // The result is a document of its own: the font table comes along so that font numbers keep
    // their meaning, and the \headerf word is gone because the text is now body text.
    QCOMPARE(util.GetHeaderRtfText(0, TfrmDocDXUtil::HeaderFooterType::First),
             QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\qc First\\par}"));
    QVERIFY(util.GetHeaderRtfText(0, TfrmDocDXUtil::HeaderFooterType::Odd).isEmpty());
    QVERIFY(util.SetDocumentRtfText("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\footer Old\\par}Text\\par}"));
    QVERIFY(util.CopyFooter(TfrmDocDXUtil::HeaderFooterType::Odd));
    QVERIFY(util.CopyHeader(TfrmDocDXUtil::HeaderFooterType::First));
    // The source has no even header, so there is nothing to copy and the call returns false.
    QVERIFY(!util.CopyHeader(TfrmDocDXUtil::HeaderFooterType::Even));
    QVERIFY(util.SetFooterRtfText("{\\rtf1 Draft\\par}", TfrmDocDXUtil::HeaderFooterType::Even));
    const auto &v = util.GetDocument().view();
    // The copied text goes in front of the footer that was already there; it does not replace it.
    // The true argument selects footers.
    QCOMPARE(v.headerFooter(0, true, RtfHeaderFooterType::Odd)->text, QStringLiteral("Page\nOld\n"));
    QCOMPARE(v.headerFooter(0, false, RtfHeaderFooterType::First)->text, QStringLiteral("First\n"));
    QCOMPARE(v.headerFooter(0, true, RtfHeaderFooterType::Even)->text, QStringLiteral("Draft\n"));
    // Header and footer text is not part of the body text, so the copies must not shift any body
    // position.
    QCOMPARE(v.text(), QStringLiteral("Text\n"));
    // The copied paragraphs keep their alignment.
    QVERIFY(util.GetDocumentRtfText().contains(QLatin1String("{\\footer \\pard\\qr Page\\par Old\\par}")));
}

void TestDocDXUtil::orientationAndZoom()
{
    TfrmDocDXUtil util;
    // This reference is taken before the text is loaded and stays in use after it, so loading must
    // change the document in place and not put a new object in its stead.
    auto &doc = util.GetDocument();
    QVERIFY(util.SetDocumentRtfText("{\\rtf1\\paperw12240\\paperh15840 x}"));
    // (803 - 100) / (8.5 inches in 1/300 inch).
    QCOMPARE(TfrmDocDXUtil::FitToPageWidthZoomFactor(doc), float(703.0 / 2550.0));
    // Switching exchanges width and height and sets the landscape mark; switching back undoes
    // both. The final text differs from the input by the space after \paperw12240, which the
    // rewriting leaves there.
    TfrmDocDXUtil::SetOrientation(doc, true);
    QVERIFY(doc.view().sections().at(0).landscape);
    QCOMPARE(doc.view().sections().at(0).pageWidth, 15840);
    QCOMPARE(doc.view().sections().at(0).pageHeight, 12240);
    TfrmDocDXUtil::SetOrientation(doc, false);
    QVERIFY(!doc.view().sections().at(0).landscape);
    QCOMPARE(doc.view().sections().at(0).pageWidth, 12240);
    QCOMPARE(util.GetDocumentRtfText(), QStringLiteral("{\\rtf1\\paperw12240 \\paperh15840 x}"));
    doc.setViewportWidth(1375);
    // 12240 twips are 8.5 inches, or 2550 units of 1/300 inch. (1375 - 100) / 2550 is 0.5.
    QCOMPARE(TfrmDocDXUtil::FitToPageWidthZoomFactor(doc), 0.5f);
}

void TestDocDXUtil::hiding()
{
    TfrmDocDXUtil util;
    auto &doc = util.GetDocument();
    // The second paragraph starts with \plain, which resets character formatting. Hiding the text
    // once at the beginning would therefore leave Two visible.
    QVERIFY(util.SetDocumentRtfText("{\\rtf1{\\fonttbl{\\f0 A;}}One\\par\\pard\\plain Two\\par}"));
    TfrmDocDXUtil::HideCharacters(doc);
    for (const RtfParagraph &p : doc.view().paragraphs())
        QVERIFY(p.firstCharacter.hidden);
    const QString hidden = util.GetDocumentRtfText();
    // Hiding text that is already hidden must add nothing, or a single unhide could not bring back
    // the original text.
    TfrmDocDXUtil::HideCharacters(doc);
    QCOMPARE(util.GetDocumentRtfText(), hidden);
    TfrmDocDXUtil::UnhideCharacters(doc);
    QCOMPARE(util.GetDocumentRtfText(),
             QStringLiteral("{\\rtf1{\\fonttbl{\\f0 A;}}One\\par\\pard\\plain Two\\par}"));
}

void TestDocDXUtil::unreadableTextLeavesDocument()
{
    TfrmDocDXUtil util;
    QVERIFY(util.SetDocumentRtfText("{\\rtf1 keep}"));
    QVERIFY(!util.SetDocumentRtfText("{\\rtf1 {unclosed"));
    // These 500 groups balance, yet the text is refused for its nesting depth. A refused load
    // leaves the earlier document in place, as the next line checks.
    QVERIFY(!util.SetDocumentRtfText(QString(500, QLatin1Char('{')) + QString(500, QLatin1Char('}'))));
    QCOMPARE(util.GetDocumentRtfText(), QStringLiteral("{\\rtf1 keep}"));
    // Text outside ASCII goes through code page 1252 both ways, the euro
    // sign (0x80 there, not Latin-1) included; what 1252 lacks reads as '?'.
    QVERIFY(util.SetDocumentRtfText(QStringLiteral("{\\rtf1 caf\u00e9 \u20ac5 \u0141}")));
    QCOMPARE(util.GetDocumentRtfText(), QStringLiteral("{\\rtf1 caf\u00e9 \u20ac5 ?}"));
    QCOMPARE(util.GetDocument().view().paragraphs().at(0).text, QStringLiteral("caf\u00e9 \u20ac5 ?"));
    util.ClearDocument();
    // A cleared document still has one paragraph, with Times New Roman at 22 half-points, which is
    // 11 points.
    QCOMPARE(util.GetDocument().view().paragraphs().size(), 1);
    QVERIFY(util.GetDocumentRtfText().contains(QLatin1String("Times New Roman")));
    QVERIFY(util.GetDocumentRtfText().contains(QLatin1String("\\fs22")));
}

void TestDocDXUtil::tableTagsAndPlaceholders()
{
    TfrmDocDXUtil util;
    auto &doc = util.GetDocument();
    QVERIFY(
        util.SetDocumentRtfText("{\\rtf1 Intro\\par <T1>\\par\\trowd\\cellx1000\\pard\\intbl ab\\cell\\row"
                                "\\pard mid {\\b <P>} x\\par end\\par}"));
    QVERIFY(!TfrmDocDXUtil::ReplaceWPTableTag(doc, "absent"));
    // A tag before a table: its paragraph goes, the table gets the bookmark.
    QVERIFY(TfrmDocDXUtil::ReplaceWPTableTag(doc, "{T1}"));
    QStringList texts;
    for (const RtfParagraph &p : doc.view().paragraphs())
        texts << p.text;
    QCOMPARE(texts, (QStringList{"Intro", "ab\t", "mid <P> x", "end"}));
    const RtfTable *table = TfrmDocDXUtil::GetTableByBookmark(doc, "<T1>");
    QVERIFY(table);
    const RtfBookmark bookmark = TfrmDocDXUtil::GetBookmarksByPartialName(doc, "<T1>").value(0);
    QCOMPARE(bookmark.start, table->start);
    // The bookmark covers just the first position of the table, which is enough for
    // GetTableByBookmark to find it.
    QCOMPARE(bookmark.end, table->start + 1);
    // A tag with no table after it: a placeholder bookmark where it stood.
    QVERIFY(TfrmDocDXUtil::ReplaceWPTableTag(doc, "P"));
    // Just the tag is taken out, so the spaces on both sides of it remain and the paragraph has
    // two in a row. The placeholder starts 4 characters in, right after "mid ".
    QCOMPARE(doc.view().paragraphs().at(2).text, QStringLiteral("mid  x"));
    const QList<RtfBookmark> placeholder = TfrmDocDXUtil::GetBookmarksByPartialName(doc, "<PPlaceholder>");
    QCOMPARE(placeholder.size(), 1);
    QCOMPARE(placeholder.at(0).start, doc.view().paragraphs().at(2).start + 4);
    // An existing placeholder moves the insert position to its end.
    int position = 0;
    // The name is already taken, so no second bookmark is made. The position passed in as 0 comes
    // back as the end of the existing one.
    QCOMPARE(TfrmDocDXUtil::SetPlaceholderBookmark(doc, "P", position), QStringLiteral("<PPlaceholder>"));
    QCOMPARE(position, placeholder.at(0).end);
    QCOMPARE(TfrmDocDXUtil::GetBookmarksByPartialName(doc, "Placeholder").size(), 1);
    QVERIFY(parseRtf(util.GetDocumentRtfText().toLatin1()).ok);
}

void TestDocDXUtil::tableBorders()
{
    TfrmDocDXUtil util;
    auto &doc = util.GetDocument();
    QVERIFY(util.SetDocumentRtfText(kTwoTables));
    const QString before = util.GetDocumentRtfText();
    // A null table is accepted and changes nothing.
    TfrmDocDXUtil::SetTableBorders(doc, nullptr, "brdrdb");
    QCOMPARE(util.GetDocumentRtfText(), before);
    // Copied by value before the edit, so that the old cell edges are still there to compare with.
    const RtfTable second = doc.view().tables().at(1);
    TfrmDocDXUtil::SetTableBorders(doc, &doc.view().tables().at(1), "brdrdb");
    const RtfParseResult r = parseRtf(util.GetDocumentRtfText().toLatin1());
    QVERIFY(r.ok);
    const RtfDocumentView v(r.root);
    QCOMPARE(v.tables().size(), 2);
    for (const RtfCell &c : v.tables().at(1).rows.at(0).cells)
        for (const char *side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
            // A nested property is named by its side and its border word, joined with a dot. A
            // word without a number reads as 1, so the first check means the style is present and
            // the second gives the width.
            QCOMPARE(c.properties.value(QByteArray(side) + ".brdrdb"), 1);
            QCOMPARE(c.properties.value(QByteArray(side) + ".brdrw"), 10);
        }
    QCOMPARE(v.tables().at(1).rows.at(0).cells.at(1).rightBoundary,
             second.rows.at(0).cells.at(1).rightBoundary);
    QVERIFY(v.tables().at(0).rows.at(0).cells.at(0).properties.isEmpty());
    // The live view has to agree with a fresh parse of the saved text.
    QCOMPARE(v.text(), doc.view().text());

    // The table font: the document's default under every cell's own words.
    QVERIFY(util.SetDocumentRtfText(
        "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Georgia;}}\\f0\\b Out\\par"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\pard\\intbl\\i b\\cell\\row"
        "\\pard after\\par}"));
    TfrmDocDXUtil::SetTableFont(doc, &doc.view().tables().at(0));
    TfrmDocDXUtil::SetTableFont(doc, nullptr);
    QVERIFY(parseRtf(util.GetDocumentRtfText().toLatin1()).ok);
    // Finds the run of text that covers a position and skips paragraph ends. If no run covers it,
    // a default format comes back.
    const auto formatAt = [&](int position) {
        for (const RtfAnchor &a : doc.view().anchors())
            if (!a.paragraphEnd && a.position <= position && position < a.position + a.length)
                return a.format;
        return RtfCharFormat();
    };
    const int cellA = doc.view().tables().at(0).start;
    QCOMPARE(formatAt(cellA).font, 1);
    QCOMPARE(formatAt(cellA).halfPoints, 22);
    QVERIFY(!formatAt(cellA).bold);
    // Cell a takes one position and its end another, so b stands at start + 2. Its own \i lies on
    // top of the new default and must survive.
    QVERIFY(formatAt(cellA + 2).italic);
    QVERIFY(formatAt(0).bold);
}

void TestDocDXUtil::characterFormats()
{
    TfrmDocDXUtil util;
    auto &doc = util.GetDocument();
    QVERIFY(util.SetDocumentRtfText("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs30\\b Hello World\\par}"));
    // The range 6, 5 is the word World. Hello must keep its bold 15 points.
    QVERIFY(TfrmDocDXUtil::ResetToDefaultFont(doc, {6, 5}));
    const auto formatAt = [](const TfrmDocDXUtil::Document &d, int position) {
        for (const RtfAnchor &a : d.view().anchors())
            if (!a.paragraphEnd && a.position <= position && position < a.position + a.length)
                return a.format;
        return RtfCharFormat();
    };
    RtfCharFormat world = formatAt(doc, 6);
    // The font is compared by name because Times New Roman is not in the loaded font table; it has
    // to be added there, under a number the test does not fix.
    QCOMPARE(doc.view().fonts().value(world.font), QStringLiteral("Times New Roman"));
    QCOMPARE(world.halfPoints, 22);
    QVERIFY(!world.bold);
    QVERIFY(formatAt(doc, 0).bold);
    QCOMPARE(formatAt(doc, 0).halfPoints, 30);
    QCOMPARE(doc.view().paragraphs().at(0).text, QStringLiteral("Hello World"));

    TfrmDocDXUtil::Document source;
    QVERIFY(source.setRtf("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs18\\i\\ul\\cf2 x\\par}"));
    // Font numbers cannot be copied as they are: \f0 is Courier New in the source and Arial in the
    // target.
    QVERIFY(TfrmDocDXUtil::CopyCharacterProperties(source, doc, {0, 1}, {0, 5}));
    const RtfCharFormat hello = formatAt(doc, 2);
    QCOMPARE(doc.view().fonts().value(hello.font), QStringLiteral("Courier New"));
    QCOMPARE(hello.halfPoints, 18);
    // The formatting is replaced, not added to, so the bold that Hello had is gone because the
    // source is not bold.
    QVERIFY(hello.italic && !hello.bold);
    QCOMPARE(hello.underline, 1);
    QCOMPARE(hello.color, 2);
    // A range across groups cannot be wrapped; the document stays.
    const QString kept = util.GetDocumentRtfText();
    // Positions 3 to 7 start in Hello and end in World, which by now have different groups around
    // them.
    QVERIFY(!TfrmDocDXUtil::ResetToDefaultFont(doc, {3, 5}));
    QCOMPARE(util.GetDocumentRtfText(), kept);
    // The source has a single character, so position 40 has no format to copy and the call returns
    // false.
    QVERIFY(!TfrmDocDXUtil::CopyCharacterProperties(source, doc, {40, 1}, {0, 5}));
}

QTEST_GUILESS_MAIN(TestDocDXUtil)
#include "tst_docdxutil.moc"
