// The rich-text tokenizer, lossless tree, writer and document view.
#include "RtfDocumentView.h"
#include "RtfTableGrid.h"
#include "RtfTokenizer.h"
#include "RtfTree.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace RichText;

namespace {

// Characters that a reader would take into a control word in front of them: letters lengthen the
// name, digits and a minus start or lengthen the parameter, and one space is swallowed as the
// delimiter.
bool extendsWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

// The writer's rule in its plainest form: braces around groups, every leaf's
// bytes, and a space wherever an edit left a control word without its
// delimiter in front of something that would lengthen it.
void plainWrite(const RtfNode &n, QByteArray &out, bool &openWord)
{
    // Empty bytes return before the flag is touched, so a word stays open across an empty leaf and
    // the space is still added before the next real byte.
    const auto put = [&](QByteArrayView bytes) {
        if (bytes.isEmpty())
            return;
        if (openWord && extendsWord(bytes.front()))
            out += ' ';
        openWord = false;
        out += bytes;
    };
    if (n.isGroup()) {
        // A brace cannot lengthen a word, so it needs no space and closes an open one.
        put("{");
        for (const RtfNode &c : n.children)
            plainWrite(c, out, openWord);
        put("}");
        return;
    }
    put(n.raw);
    // A word is open when its bytes end in a letter or digit: "\\b" and "\\b1" are, while "\\b "
    // brings its own delimiter. Other leaves, such as hex bytes and symbols, do not open one.
    if (n.kind == RtfNode::Kind::Word)
        openWord =
            !n.raw.isEmpty() && extendsWord(n.raw.back()) && n.raw.back() != ' ' && n.raw.back() != '-';
}

// The root is a group as well, but it stands for the whole input and not for a pair of braces, so
// its children are written without any around them.
QByteArray plainWrite(const RtfNode &root)
{
    QByteArray out;
    bool openWord = false;
    for (const RtfNode &c : root.children)
        plainWrite(c, out, openWord);
    return out;
}

// Lists n and the groups below it, parents before children, so a list taken from the root starts
// with the root and is never empty. The pointers lead into the children vectors of the tree
// itself, which lets a caller edit through them.
void collectGroups(RtfNode &n, std::vector<RtfNode *> &groups)
{
    if (!n.isGroup())
        return;
    groups.push_back(&n);
    for (RtfNode &c : n.children)
        collectGroups(c, groups);
}

} // namespace

class TestRtfTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void tokens();
    void limits_data();
    void limits();
    void editedTreeWritesDelimiters();
    void leavesOutliveTheirSource();
    void binaryDataFollowsItsWord_data();
    void binaryDataFollowsItsWord();
    void writerSkipsWhatWasRemoved();
    void editedTreesWriteTheirNodes();
    void tokensAtTheEdges_data();
    void tokensAtTheEdges();
    void parsedLeavesCountTheirSource();
    void plainText();
    void viewParagraphsAndCharacters();
    void viewTables();
    void viewFieldsBookmarksPictures();
    void viewHeadersSectionsStyles();
    void firstSectionMatchesTheView_data();
    void firstSectionMatchesTheView();
    void gridColumns_data();
    void gridColumns();
};

void TestRtfTree::roundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("minimal") << QByteArray("{\\rtf1 Hello\\par}");
    // Covers negative and zero parameters, a doubled space whose second space is text, and a raw
    // line break in the middle.
    QTest::newRow("delimiters and params") << QByteArray(
        "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0\\froman Times;}}\\fs-4 \\li-120\\b0 x\\b y  z\r\n\\par}");
    // "\\'zz" is not valid hex and a backslash before a line break is an unusual symbol; both must
    // come back byte for byte.
    QTest::newRow("symbols and hex") << QByteArray("{\\rtf1 \\{a\\}\\\\ \\~\\-\\_ caf\\'e9\\'zz\\\r\n}");
    QTest::newRow("unicode") << QByteArray("{\\rtf1\\uc1 \\u8364?\\u-3998\\'3f end}");
    // The four bytes after "\\bin4 " are "{}\\x". Reading them as syntax would upset the group
    // nesting.
    QTest::newRow("binary with braces") << QByteArray("{\\rtf1{\\pict\\bin4 {}\\x}after}");
    QTest::newRow("table") << QByteArray(
        "{\\rtf1\\trowd\\trgaph108\\clcbpat2\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\clmgf\\cellx4000"
        "\\clmrg\\cellx6000\\pard\\intbl a\\cell b\\cell \\cell\\row\\pard after\\par}");
    QTest::newRow("field bookmark pict")
        << QByteArray("{\\rtf1{\\*\\bkmkstart bm}{\\field{\\*\\fldinst{MERGEFIELD X}}{\\fldrslt{X}}}"
                      "{\\*\\bkmkend bm}{\\*\\shppict{\\pict\\pngblip\\picw10\\pich5 89504e47}}\\par}");
    // The explicit length of 14 keeps the closing NUL byte, which a plain string literal would
    // lose on conversion.
    QTest::newRow("text around the document") << QByteArray("\r\n{\\rtf1 x}\r\n\0", 14);
}

void TestRtfTree::roundTrip()
{
    QFETCH(QByteArray, rtf);
    const RtfParseResult first = parseRtf(rtf);
    QVERIFY2(first.ok, qPrintable(first.error));
    const QByteArray written = writeRtf(first.root);
    QCOMPARE(written, rtf);
    const RtfParseResult second = parseRtf(written);
    QVERIFY(second.ok);
    // Equal bytes alone would not show that the tree is stable, so the two parsed trees are
    // compared as well.
    QVERIFY(second.root == first.root);
}

void TestRtfTree::tokens()
{
    // The two bytes after "\\bin2 " are "\\}", so that brace is data and the last one closes the
    // group. Tokens hold views into this array, which has to stay alive while they are compared.
    const QByteArray rtf("{\\b1 x\\'41\\bin2 \\}\\*}");
    RtfTokenizer t(rtf);
    using K = RtfToken::Kind;
    const QList<K> kinds{K::GroupStart, K::Word, K::Text, K::Hex, K::Binary, K::Symbol, K::GroupEnd, K::End};
    QList<RtfToken> got;
    // The End token is stored before the loop stops, because the expected list names it too.
    for (RtfToken tok = t.next();; tok = t.next()) {
        got.append(tok);
        if (tok.kind == K::End)
            break;
    }
    QCOMPARE(got.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        QCOMPARE(got[i].kind, kinds[i]);
    // The space after a control word belongs to its raw bytes and not to the following text.
    QCOMPARE(got[1].raw, QByteArrayView("\\b1 "));
    QCOMPARE(got[1].param, 1);
    QCOMPARE(got[3].param, 0x41);
    QCOMPARE(got[4].data, QByteArrayView("\\}"));
    QCOMPARE(got[5].word, QByteArrayView("*"));
    // An overlong number is clamped, never wrapped into a negative.
    RtfTokenizer big("\\fs99999999999999 ");
    QCOMPARE(big.next().param, 0x7fffffff);
}

void TestRtfTree::limits_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<int>("maxBin");
    QTest::addColumn<int>("maxTotal");
    // Five groups are open at the deepest point, against a limit of 3. The next row opens four
    // with a limit of 4 and passes, so the limit itself is still allowed.
    QTest::newRow("too deep") << QByteArray("{\\rtf1{{{{x}}}}}") << 3 << 100 << 1000;
    QTest::newRow("deep enough") << QByteArray("{\\rtf1{{{x}}}}") << 4 << 100 << 1000;
    QTest::newRow("bin too long") << QByteArray("{\\rtf1\\bin5 12345}") << 10 << 4 << 1000;
    // The length 50 is within the limit of 100, so this fails because the data ends early and not
    // because of its size.
    QTest::newRow("bin past the end") << QByteArray("{\\rtf1\\bin50 12}") << 10 << 100 << 1000;
    // The input is 18 bytes long and the limit is 10.
    QTest::newRow("too large") << QByteArray("{\\rtf1 0123456789}") << 10 << 100 << 10;
    QTest::newRow("unbalanced close") << QByteArray("{\\rtf1 x}}") << 10 << 100 << 1000;
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 {x}") << 10 << 100 << 1000;
}

void TestRtfTree::limits()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, maxDepth);
    QFETCH(int, maxBin);
    QFETCH(int, maxTotal);
    RtfLimits l;
    l.maxDepth = maxDepth;
    l.maxBinBytes = maxBin;
    l.maxTotalBytes = maxTotal;
    const RtfParseResult r = parseRtf(rtf, l);
    // The row's name decides the expected result, so renaming "deep enough" or adding another row
    // that should parse means changing this line.
    const bool expectOk = QByteArray(QTest::currentDataTag()) == "deep enough";
    QCOMPARE(r.ok, expectOk);
    QCOMPARE(r.error.isEmpty(), expectOk);
    // A failed parse hands back an empty root and no partial tree.
    if (!expectOk)
        QVERIFY(r.root.children.empty());
}

void TestRtfTree::editedTreeWritesDelimiters()
{
    RtfParseResult r = parseRtf("{\\rtf1\\b\\chcbpat1 Hello}");
    QVERIFY(r.ok);
    // The document group's children are \rtf1, \b, \chcbpat1 with its space, and "Hello".
    auto &doc = r.root.children.front().children;
    // Removing the word with its delimiter must not glue \b to the text.
    doc.erase(doc.begin() + 2);
    QCOMPARE(writeRtf(r.root), QByteArray("{\\rtf1\\b Hello}"));
    // A new control word carries its own delimiter: a space follows \par in the expected text
    // although the escaped brace after it would not need one.
    doc.push_back(RtfNode::controlWord("par"));
    for (RtfNode &n : RtfNode::textNodes(QStringLiteral("{a}\\ \u20ac")))
        doc.push_back(std::move(n));
    QCOMPARE(writeRtf(r.root), QByteArray("{\\rtf1\\b Hello\\par \\{a\\}\\\\ \\u8364 ?}"));
    QCOMPARE(plainTextOf(r.root.children.front()), QStringLiteral("Hello\n{a}\\ \u20ac"));
}

void TestRtfTree::leavesOutliveTheirSource()
{
    std::vector<RtfNode> kept;
    RtfNode copy;
    {
        QByteArray rtf("{\\rtf1\\b Bold {\\pict\\bin3 abc}\\par}");
        const RtfParseResult r = parseRtf(rtf);
        QVERIFY(r.ok);
        // Takes one copy of the whole tree and one of the document's children, both of which are
        // used after the parse result is gone.
        copy = r.root;
        kept = r.root.children.front().children;
        // The caller's buffer may change or go; the tree has its own copy.
        rtf.fill('x');
    }
    QCOMPARE(writeRtf(copy), QByteArray("{\\rtf1\\b Bold {\\pict\\bin3 abc}\\par}"));
    QCOMPARE(kept.at(2).raw, QByteArray("Bold "));
    // Child 0 of the picture group is \pict, and child 1 holds \bin3 with its three bytes in the
    // same leaf.
    QCOMPARE(kept.at(3).children.at(1).binaryData(), QByteArrayView("abc"));

    // Editing a leaf of one copy leaves every other copy as it was.
    kept.at(2).raw.append("er");
    kept.at(1).word[0] = 'i';
    QCOMPARE(kept.at(2).raw, QByteArray("Bold er"));
    QCOMPARE(copy.children.front().children.at(2).raw, QByteArray("Bold "));
    QVERIFY(copy.children.front().children.at(1).isWord("b"));
    QCOMPARE(writeRtf(copy), QByteArray("{\\rtf1\\b Bold {\\pict\\bin3 abc}\\par}"));
}

void TestRtfTree::binaryDataFollowsItsWord_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("braces and backslash")
        << QByteArray("{\\bin4 {}\\x}") << QByteArray("\\bin4 ") << QByteArray("{}\\x");
    // Only a space is a delimiter. The line break is therefore the first of the two data bytes,
    // and "b" is left over as text.
    QTest::newRow("no delimiter space")
        << QByteArray("{\\bin2\nab}") << QByteArray("\\bin2") << QByteArray("\na");
    QTest::newRow("empty") << QByteArray("{\\bin0 }") << QByteArray("\\bin0 ") << QByteArray();
    // Without a parameter the length is zero, so "x" is ordinary text.
    QTest::newRow("no parameter") << QByteArray("{\\bin x}") << QByteArray("\\bin ") << QByteArray();
}

void TestRtfTree::binaryDataFollowsItsWord()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, data);
    const RtfParseResult r = parseRtf(rtf);
    QVERIFY2(r.ok, qPrintable(r.error));
    const RtfNode &bin = r.root.children.front().children.front();
    QCOMPARE(bin.kind, RtfNode::Kind::Binary);
    // One leaf keeps the word and its data together, and binaryData() gives the part after the
    // word; a writer that puts out raw therefore needs no special case for binary data.
    QCOMPARE(bin.raw, word + data);
    QCOMPARE(bin.binaryData(), QByteArrayView(data));
    QCOMPARE(writeRtf(r.root), rtf);
}

void TestRtfTree::writerSkipsWhatWasRemoved()
{
    // Leaves side by side in the source go out as one run; a removed or
    // replaced leaf must break that run at the right place.
    RtfParseResult r = parseRtf("{\\rtf1 one\\b two\\i three\\par}");
    QVERIFY(r.ok);
    auto &doc = r.root.children.front().children;
    doc.erase(doc.begin() + 2); // "\\b " with its delimiter
    // "one" and "two" are now neighbours in the tree but not in the source, so they cannot be
    // copied as one piece.
    QCOMPARE(writeRtf(r.root), QByteArray("{\\rtf1 onetwo\\i three\\par}"));
    doc[3] = RtfNode::controlWord("ul", -2); // "\\i " -> "\\ul-2 "
    QCOMPARE(writeRtf(r.root), QByteArray("{\\rtf1 onetwo\\ul-2 three\\par}"));
    // Now the tree's order runs against the source's order: "three" comes before "two".
    std::swap(doc[2], doc[4]);
    QCOMPARE(writeRtf(r.root), QByteArray("{\\rtf1 onethree\\ul-2 two\\par}"));
    QByteArray one;
    // A single leaf can be written on its own, without the nodes around it.
    writeNode(doc[4], one);
    QCOMPARE(one, QByteArray("two"));
}

void TestRtfTree::editedTreesWriteTheirNodes()
{
    // The writer takes runs of a parsed tree's bytes, braces included, in
    // one piece; edits of every kind, on trees that mix two sources and new
    // nodes, must still give exactly the nodes' own bytes.
    const QByteArray source("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b\\i x{\\b0 y}z{{\\ul}}{}\\par\\fs20 "
                            "{\\field{\\*\\fldinst{MERGEFIELD A}}{\\fldrslt{A}}}\\'e9{\\pict\\bin3 }{a}"
                            "\\trowd\\cellx10\\pard\\intbl 1\\cell\\row}\r\n");
    const QByteArray other("{\\rtf1{\\b1 other}\\u8364?{{{deep}}}\\par}");
    RtfParseResult r = parseRtf(source);
    const RtfParseResult o = parseRtf(other);
    QVERIFY(r.ok && o.ok);
    QCOMPARE(writeRtf(r.root), source);
    std::vector<RtfNode *> donors;
    // The cast is needed because collectGroups takes a mutable node; donors are only read and
    // copied from.
    collectGroups(const_cast<RtfNode &>(o.root), donors);

    // A fixed seed repeats the same edits on each run, so a failing round can be reproduced.
    QRandomGenerator random(20261218);
    // Gives an index below n, or 0 when n is 0. With an empty list that 0 is not a valid index, so
    // callers test for emptiness or add one to the size.
    const auto pick = [&](size_t n) { return n == 0 ? 0 : size_t(random.bounded(quint32(n))); };
    for (int round = 0; round < 600; ++round) {
        std::vector<RtfNode *> groups;
        collectGroups(r.root, groups);
        RtfNode &g = *groups[pick(groups.size())];
        auto &kids = g.children;
        // Ranges from 0 to the size inclusive: any value is a valid place to insert, but the cases
        // that read or erase kids[at] must first rule out the end.
        const size_t at = pick(kids.size() + 1);
        switch (random.bounded(7)) {
        case 0:
            if (at < kids.size())
                kids.erase(kids.begin() + at);
            break;
        case 1:
            if (!kids.empty())
                std::swap(kids[pick(kids.size())], kids[pick(kids.size())]);
            break;
        case 2: {
            // Wraps the children from at up to end in a new group. The range may be empty, which
            // inserts a group with nothing in it.
            const size_t end = at + pick(kids.size() - at + 1);
            std::vector<RtfNode> inner(std::make_move_iterator(kids.begin() + at),
                                       std::make_move_iterator(kids.begin() + end));
            // The nodes were moved out above, so what is erased are empty shells; at is still a
            // valid place because nothing before it has changed.
            kids.erase(kids.begin() + at, kids.begin() + end);
            kids.insert(kids.begin() + at, RtfNode::group(std::move(inner)));
            break;
        }
        case 3:
            if (at < kids.size() && kids[at].isGroup()) {
                // Removes a group's braces but keeps its content. The children have to be taken
                // out first, since erasing the group destroys it.
                std::vector<RtfNode> inner = std::move(kids[at].children);
                kids.erase(kids.begin() + at);
                kids.insert(kids.begin() + at, inner.begin(), inner.end());
            }
            break;
        case 4: {
            const RtfNode &donor = *donors[pick(donors.size())];
            // Inserts a whole donor group or one of its children. The emptiness test keeps pick
            // from indexing an empty list. The copy still refers to the other source, so both
            // sources end up side by side in one tree.
            kids.insert(kids.begin() + at, random.bounded(2) || donor.children.empty()
                                               ? donor
                                               : donor.children[pick(donor.children.size())]);
            break;
        }
        case 5:
            // The text starts with a digit. Behind a parsed "\\b" without a delimiter it would
            // turn into the parameter of \b1, so the writer has to put a space between them.
            kids.insert(kids.begin() + at, random.bounded(2)
                                               ? RtfNode::controlWord("b")
                                               : RtfNode::textNodes(QStringLiteral("1{")).front());
            break;
        default:
            // A leaf moves to another group; never a group, which could be
            // an ancestor of its new parent.
            if (at < kids.size() && !kids[at].isGroup()) {
                RtfNode leaf = std::move(kids[at]);
                kids.erase(kids.begin() + at);
                RtfNode &to = *groups[pick(groups.size())];
                to.children.insert(to.children.begin() + pick(to.children.size() + 1), std::move(leaf));
            }
            break;
        }
        // Checked after each edit, so a failure points to the round that caused it and not just to
        // the final tree.
        QCOMPARE(writeRtf(r.root), plainWrite(r.root));
        // The edit may have moved, added or removed groups, so they are listed afresh before one
        // is picked.
        std::vector<RtfNode *> after;
        collectGroups(r.root, after);
        const RtfNode &one = *after[pick(after.size())];
        QByteArray written;
        writeNode(one, written);
        QByteArray expected;
        // A node written on its own has nothing in front of it, so no word is open at the start.
        // If the root is picked, it is written with braces here, unlike in the whole-tree
        // comparison.
        bool openWord = false;
        plainWrite(one, expected, openWord);
        QCOMPARE(written, expected);
    }

    // More new braces in a row than the writer holds back at once.
    RtfNode deep = r.root.children.empty() ? RtfNode::symbol('~') : r.root.children.front();
    // Each pass wraps the node once more, so the output gains 150 opening braces in a row, and as
    // many closing ones, that exist in neither source.
    for (int i = 0; i < 150; ++i)
        deep = RtfNode::group({std::move(deep)});
    r.root.children.insert(r.root.children.begin(), std::move(deep));
    QCOMPARE(writeRtf(r.root), plainWrite(r.root));
}

void TestRtfTree::tokensAtTheEdges_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArrayList>("raws");
    QTest::addColumn<QList<int>>("params");
    const QByteArray run(40, 'x');
    // A backslash with nothing after it is still returned as a token, so no byte of the input is
    // lost.
    QTest::newRow("lone backslash") << QByteArray("a\\") << QByteArrayList{"a", "\\"} << QList<int>{0, 0};
    // One digit is not enough for a hex byte: the token ends after the quote and "4" becomes text.
    QTest::newRow("cut hex") << QByteArray("\\'4") << QByteArrayList{"\\'", "4"} << QList<int>{0, 0};
    QTest::newRow("hex at the end") << QByteArray("\\'4f") << QByteArrayList{"\\'4f"} << QList<int>{0x4f};
    QTest::newRow("word at the end") << QByteArray("\\fs12") << QByteArrayList{"\\fs12"} << QList<int>{12};
    // A minus belongs to the parameter only when a digit follows it; here and in the next row it
    // starts the text.
    QTest::newRow("minus at the end")
        << QByteArray("\\li-") << QByteArrayList{"\\li", "-"} << QList<int>{0, 0};
    QTest::newRow("minus without digits")
        << QByteArray("\\li-x") << QByteArrayList{"\\li", "-x"} << QList<int>{0, 0};
    QTest::newRow("negative") << QByteArray("\\li-7 x") << QByteArrayList{"\\li-7 ", "x"}
                              << QList<int>{-7, 0};
    // Only the first space is the delimiter, the second is text.
    QTest::newRow("two spaces") << QByteArray("\\b  x") << QByteArrayList{"\\b ", " x"} << QList<int>{0, 0};
    QTest::newRow("symbols") << QByteArray("\\*\\{\\\n") << QByteArrayList{"\\*", "\\{", "\\\n"}
                             << QList<int>{0, 0, 0};
    // Long text is scanned sixteen bytes at a time: a brace on either side
    // of each step, and none at all.
    for (const int at : {0, 1, 15, 16, 17, 31, 32, 39}) {
        // For example, a brace at 16 gives 16 bytes of text, the brace and 23 bytes of text; at 0
        // or 39 one of the two texts is missing.
        QByteArray text = run;
        text[at] = '}';
        QByteArrayList raws;
        if (at > 0)
            raws << text.first(at);
        raws << "}";
        if (at < text.size() - 1)
            raws << text.sliced(at + 1);
        QTest::addRow("brace at %d", at) << text << raws << QList<int>(raws.size(), 0);
    }
    // Forty bytes are two full steps of sixteen and a remainder of eight.
    QTest::newRow("no brace") << run << QByteArrayList{run} << QList<int>{0};
    QTest::newRow("backslash after a long run")
        << run + "\\b" << QByteArrayList{run, "\\b"} << QList<int>{0, 0};
}

void TestRtfTree::tokensAtTheEdges()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArrayList, raws);
    QFETCH(QList<int>, params);
    // A view that ends short of its array's end, so nothing past it may be read.
    const QByteArray padded = rtf + "}}}}}}}}}}}}}}}}";
    // If the scan ran past the view it would meet one of the added braces and return a wrong token
    // instead of stopping at the end.
    RtfTokenizer t(QByteArrayView(padded).first(rtf.size()));
    QByteArrayList got;
    QList<int> gotParams;
    for (RtfToken tok = t.next(); tok.kind != RtfToken::Kind::End; tok = t.next()) {
        got << tok.raw.toByteArray();
        gotParams << tok.param;
    }
    // Rows with a lone closing brace pass here as well: the tokenizer does not check balance,
    // which is left to parseRtf.
    QVERIFY(!t.hasError());
    QCOMPARE(got, raws);
    QCOMPARE(gotParams, params);
}

void TestRtfTree::parsedLeavesCountTheirSource()
{
    // Leaves count the shared source in batches; after the parse it must be
    // counted exactly once per leaf, or it leaks or goes while still in use.
    QByteArray rtf("{\\rtf1");
    for (int i = 0; i < 5000; ++i)
        rtf += "\\b x{\\i y}";
    rtf += "}";
    // The optional lets the test destroy the tree at a chosen moment while the byte array taken
    // from it lives on.
    std::optional<RtfParseResult> r = parseRtf(rtf);
    QVERIFY(r->ok);
    int leaves = 0;
    const std::function<void(const RtfNode &)> count = [&](const RtfNode &n) {
        // Groups and leaves without bytes are left out of the count, which is meant to match the
        // references held on the source.
        leaves += !n.isGroup() && !n.raw.isEmpty();
        for (const RtfNode &c : n.children)
            count(c);
    };
    count(r->root);
    // One leaf for \rtf1, then four for each repeat: "\\b ", "x", "\\i " and "y". That makes
    // 20001.
    QCOMPARE(leaves, 1 + 5000 * 4);
    QByteArray kept = r->root.children.front().children.at(1).raw;
    // Reads Qt's internal reference count. The extra one is kept itself, so 20002 is expected;
    // neither the parser nor the caller's rtf may hold another reference.
    QCOMPARE(kept.data_ptr().d_ptr()->ref_.loadRelaxed(), leaves + 1);
    r.reset();
    // With the tree gone, kept is the last holder. A higher number would mean a leak, and its
    // bytes must still be readable.
    QCOMPARE(kept.data_ptr().d_ptr()->ref_.loadRelaxed(), 1);
    QCOMPARE(kept, QByteArray("\\b "));
}

void TestRtfTree::plainText()
{
    const RtfParseResult r =
        parseRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\gen x}\\uc2\\u8364ab c\\tab d\\'e9{\\pict "
                 "0a0b}\\par e}");
    QVERIFY(r.ok);
    QCOMPARE(plainTextOf(r.root), QStringLiteral("\u20ac c\td\u00e9\ne"));
}

void TestRtfTree::viewParagraphsAndCharacters()
{
    const RtfParseResult r = parseRtf("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}}"
                                      "\\pard\\qc\\sb120\\sa60\\li10\\ri20\\sl240 {\\b\\i\\fs22 One}\\par"
                                      "\\pard\\qr\\f0\\ul Two\\par\\pard\\qj\\v Three}");
    QVERIFY(r.ok);
    const RtfDocumentView v(r.root);
    QCOMPARE(v.fonts().value(1), QStringLiteral("Times New Roman"));
    QCOMPARE(v.defaultFont(), 1);
    QCOMPARE(v.paragraphs().size(), 3);
    const RtfParagraph &p0 = v.paragraphs().at(0);
    QCOMPARE(p0.text, QStringLiteral("One"));
    QCOMPARE(p0.alignment, RtfAlignment::Center);
    QCOMPARE(p0.spaceBefore, 120);
    QCOMPARE(p0.spaceAfter, 60);
    QCOMPARE(p0.leftIndent, 10);
    QCOMPARE(p0.rightIndent, 20);
    QCOMPARE(p0.lineSpacing, 240);
    QVERIFY(p0.firstCharacter.bold && p0.firstCharacter.italic);
    QCOMPARE(p0.firstCharacter.halfPoints, 22);
    QCOMPARE(v.paragraphs().at(1).alignment, RtfAlignment::Right);
    QCOMPARE(v.paragraphs().at(1).firstCharacter.underline, 1);
    // \f0 overrides the default font 1 that \deff1 sets for the document.
    QCOMPARE(v.paragraphs().at(1).firstCharacter.font, 0);
    // Positions count characters of text(), where "One" and its line break fill 0 to 3.
    QCOMPARE(v.paragraphs().at(1).start, 4);
    QVERIFY(v.paragraphs().at(2).firstCharacter.hidden);
    // The last paragraph has no \par in the source but ends with a line break here like the
    // others.
    QCOMPARE(v.text(), QStringLiteral("One\nTwo\nThree\n"));
}

void TestRtfTree::viewTables()
{
    const RtfParseResult r =
        parseRtf("{\\rtf1 Before\\par"
                 "\\trowd\\trleft-"
                 "108\\trgaph108\\clcbpat3\\clbrdrb\\brdrs\\brdrw15\\clpadl40\\cellx2000\\clmgf\\cellx4000"
                 "\\clmrg\\cellx6000\\pard\\intbl a\\cell b\\cell \\cell\\row"
                 "\\trowd\\cellx3000\\cellx6000\\pard\\intbl c\\cell d\\cell\\row"
                 "\\pard Between\\par"
                 "\\trowd\\cellx5000\\pard\\intbl e\\cell\\row\\pard After\\par}");
    QVERIFY(r.ok);
    const RtfDocumentView v(r.root);
    // The paragraph "Between" separates the rows; the first two, which follow each other directly,
    // form one table despite their different cell edges.
    QCOMPARE(v.tables().size(), 2);
    const RtfTable &t = v.tables().at(0);
    QCOMPARE(t.rows.size(), 2);
    QCOMPARE(t.rows.at(0).leftIndent, -108);
    QCOMPARE(t.rows.at(0).gap, 108);
    QCOMPARE(t.rows.at(0).cells.size(), 3);
    const RtfCell &c0 = t.rows.at(0).cells.at(0);
    QCOMPARE(c0.rightBoundary, 2000);
    QCOMPARE(c0.properties.value("clcbpat"), 3);
    QCOMPARE(c0.properties.value("clpadl"), 40);
    // A border's width belongs to the side named before it, so its key joins the two words with a
    // dot.
    QCOMPARE(c0.properties.value("clbrdrb.brdrw"), 15);
    QCOMPARE(c0.text, QStringLiteral("a"));
    QVERIFY(t.rows.at(0).cells.at(1).mergeFirst);
    QVERIFY(t.rows.at(0).cells.at(2).mergeContinue);
    QCOMPARE(t.rows.at(1).cells.at(1).text, QStringLiteral("d"));
    // Counts from 0: "Before" is paragraph 0 and the first row is paragraph 1.
    QCOMPARE(t.firstParagraph, 1);
    // Each cell ends with a tab and each row with a line break. The merged third cell is empty but
    // still adds its tab, so the first row reads "a", "b" and nothing.
    QCOMPARE(v.text().mid(t.start, t.end - t.start), QStringLiteral("a\tb\t\t\nc\td\t\n"));
    QCOMPARE(v.tables().at(1).rows.at(0).cells.at(0).text, QStringLiteral("e"));
    QStringList texts;
    for (const RtfParagraph &p : v.paragraphs())
        texts << p.text;
    // A table row is a single paragraph, however many cells it has.
    QCOMPARE(texts, (QStringList{"Before", "a\tb\t\t", "c\td\t", "Between", "e\t", "After"}));
}

void TestRtfTree::viewFieldsBookmarksPictures()
{
    const RtfParseResult r =
        parseRtf("{\\rtf1 ab{\\*\\bkmkstart bkmWPT0000}cd{\\*\\bkmkend bkmWPT0000}"
                 "{\\field{\\*\\fldinst{ MERGEFIELD NetWorth }}{\\fldrslt{Net}}}"
                 "{\\*\\shppict{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1500\\pichgoal750 "
                 "0102\r\n0304}}{\\nonshppict{\\pict\\wmetafile8 0102}}\\par}");
    QVERIFY(r.ok);
    const RtfDocumentView v(r.root);
    QCOMPARE(v.bookmarks().size(), 1);
    QCOMPARE(v.bookmarks().at(0).name, QStringLiteral("bkmWPT0000"));
    // Bookmark ends are positions in the visible text: "ab" fills 0 and 1, so "cd" spans 2 to 4,
    // with the end not included.
    QCOMPARE(v.bookmarks().at(0).start, 2);
    QCOMPARE(v.bookmarks().at(0).end, 4);
    QCOMPARE(v.fields().size(), 1);
    // The blanks around the instruction in the source are cut off.
    QCOMPARE(v.fields().at(0).instruction, QStringLiteral("MERGEFIELD NetWorth"));
    QCOMPARE(v.fields().at(0).result, QStringLiteral("Net"));
    // The copy in \nonshppict is the same picture for older readers and is not counted again.
    QCOMPARE(v.pictures().size(), 1);
    const RtfPicture &p = v.pictures().at(0);
    QCOMPARE(p.format, QByteArray("wmetafile"));
    QCOMPARE(p.width, 100);
    QCOMPARE(p.goalHeight, 750);
    // Eight hex digits are four bytes; the line break among them does not count.
    QCOMPARE(p.dataBytes, 4);
    // The picture follows "abcd" and "Net", and takes up one character in the text, the object
    // replacement character U+FFFC.
    QCOMPARE(p.start, 7);
    QCOMPARE(v.paragraphs().at(0).text, QStringLiteral("abcdNet\ufffc"));
}

void TestRtfTree::viewHeadersSectionsStyles()
{
    const RtfParseResult r = parseRtf(
        "{\\rtf1\\paperw15840\\paperh12240\\margl1000\\margr900\\landscape"
        "{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\additive Default Paragraph Font;}{\\*\\cs15\\b Strong;}}"
        "{\\headerf First head\\par}{\\header Odd head\\par}{\\footerl Even foot\\par}"
        "Body\\sect\\pgwsxn12240\\pghsxn15840{\\footerr Next foot}More}");
    QVERIFY(r.ok);
    const RtfDocumentView v(r.root);
    QCOMPARE(v.sections().size(), 2);
    QVERIFY(v.sections().at(0).landscape);
    QCOMPARE(v.sections().at(0).pageWidth, 15840);
    QCOMPARE(v.sections().at(0).marginLeft, 1000);
    QCOMPARE(v.sections().at(1).pageWidth, 12240);
    // The paragraph style \s0 is not among the character styles, which leaves the two entries
    // marked with \cs.
    QCOMPARE(v.characterStyles().size(), 2);
    QCOMPARE(v.characterStyles().at(1).number, 15);
    QCOMPARE(v.characterStyles().at(1).name, QStringLiteral("Strong"));
    // The first argument is the section counted from 0, the second is true for a footer. The
    // result is a pointer, null when the section has no such part.
    QCOMPARE(v.headerFooter(0, false, RtfHeaderFooterType::First)->text, QStringLiteral("First head\n"));
    QCOMPARE(v.headerFooter(0, false, RtfHeaderFooterType::Odd)->text, QStringLiteral("Odd head\n"));
    QCOMPARE(v.headerFooter(0, true, RtfHeaderFooterType::Even)->text, QStringLiteral("Even foot\n"));
    // \footerr is the footer of odd pages. It stands after \sect, so it belongs to section 1, and
    // without a \par its text has no line break at the end.
    QCOMPARE(v.headerFooter(1, true, RtfHeaderFooterType::Odd)->text, QStringLiteral("Next foot"));
    // Section 0 defines just an even footer, and that one is not offered in place of the odd one.
    QVERIFY(!v.headerFooter(0, true, RtfHeaderFooterType::Odd));
    // Headers and footers stay out of the body text, and \sect ends a paragraph just as \par does.
    QCOMPARE(v.text(), QStringLiteral("Body\nMore\n"));
}

void TestRtfTree::firstSectionMatchesTheView_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("document words") << QByteArray(
        "{\\rtf1\\paperw15840\\paperh12240\\margl1000\\margr900\\margt720\\margb700\\landscape x}");
    QTest::newRow("defaults") << QByteArray("{\\rtf1 x\\par}");
    // The words after \sect describe the second section and must not change the result for the
    // first.
    QTest::newRow("section words and a later section")
        << QByteArray("{\\rtf1\\pgwsxn11000\\marglsxn500 a\\sect\\pgwsxn9000\\landscape b}");
    QTest::newRow("inside a plain group and a shown field result")
        << QByteArray("{\\rtf1{\\margr100 a}{\\field{\\*\\fldinst{\\margl1 X}}{\\fldrslt{\\margl2 X}}}}");
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\header\\paperw1 h}{\\*\\gen\\paperw2}{\\info\\paperw3}"
                      "{\\pict\\paperw4 00}{\\*\\shppict{\\pict 00}\\paperh5}{\\fonttbl\\margl6}}");
    // Parsing succeeds even without a document group, so firstSectionOf has to cope with a root
    // that holds only loose leaves.
    QTest::newRow("no document group") << QByteArray("plain \\paperw1");
    // Words such as \margmirror, \margx and \paperwx begin like real page words, so matching on a
    // prefix would give a different result.
    QTest::newRow("section margins and look-alike words")
        << QByteArray("{\\rtf1\\margtsxn11\\margbsxn12\\marglsxn13\\margrsxn14\\margmirror\\margx7"
                      "\\pgwsxn8\\pghsxn9\\lndscpsxn\\sectd\\sectnum\\paperwx5 x}");
}

void TestRtfTree::firstSectionMatchesTheView()
{
    QFETCH(QByteArray, rtf);
    const RtfParseResult r = parseRtf(rtf);
    QVERIFY(r.ok);
    // The full view serves as the reference, so the rows need no expected numbers. If it has no
    // section, value(0) gives a default one.
    const RtfSection expected = RtfDocumentView(r.root).sections().value(0);
    const RtfSection got = firstSectionOf(r.root);
    QCOMPARE(got.landscape, expected.landscape);
    QCOMPARE(got.pageWidth, expected.pageWidth);
    QCOMPARE(got.pageHeight, expected.pageHeight);
    QCOMPARE(got.marginLeft, expected.marginLeft);
    QCOMPARE(got.marginRight, expected.marginRight);
    QCOMPARE(got.marginTop, expected.marginTop);
    QCOMPARE(got.marginBottom, expected.marginBottom);
}

void TestRtfTree::gridColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("spans");
    QTest::addColumn<QList<int>>("takes");
    // In each row the expected takes add up to the number of columns, so a table row fills the
    // grid exactly.
    QTest::newRow("one cell per column") << 3 << QList<int>{1, 1, 1} << QList<int>{1, 1, 1};
    QTest::newRow("2 cells on 4 columns") << 4 << QList<int>{1, 1} << QList<int>{2, 2};
    // The spans already add up to 4, so they are used unchanged.
    QTest::newRow("spans equal the columns") << 4 << QList<int>{2, 1, 1} << QList<int>{2, 1, 1};
    // Two cells on six columns divide evenly, so each takes 6 / 2 = 3.
    QTest::newRow("equal share of three") << 6 << QList<int>{1, 1} << QList<int>{3, 3};
    // Five columns do not divide among three cells, so the cells are served in order: 1, 1, and
    // the last takes the 3 that remain.
    QTest::newRow("walk: last cell takes the rest") << 5 << QList<int>{1, 1, 1} << QList<int>{1, 1, 3};
    QTest::newRow("walk: span limited") << 5 << QList<int>{2, 1} << QList<int>{2, 3};
    // The first two cells take 1 and 2 of the four columns, so the last gets 1 although it asks
    // for 2.
    QTest::newRow("walk: n equals r") << 4 << QList<int>{1, 2, 2} << QList<int>{1, 2, 1};
    QTest::newRow("walk: a spanning last cell fills the row") << 5 << QList<int>{1, 2} << QList<int>{1, 4};
    // Four cells take one column each and leave 3 for two cells. The span of 3 is cut to 2 so that
    // the last cell still gets a column.
    QTest::newRow("walk: span cut to what is left")
        << 7 << QList<int>{1, 1, 1, 1, 3, 1} << QList<int>{1, 1, 1, 1, 2, 1};
}

void TestRtfTree::gridColumns()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, spans);
    QFETCH(QList<int>, takes);
    QCOMPARE(gridColumnsForRow(columns, spans), takes);
}

QTEST_GUILESS_MAIN(TestRtfTree)
#include "tst_rtftree.moc"
