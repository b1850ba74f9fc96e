#include "frmDocDXUtil.h"

#include "CodePage.h"
#include "RtfTableGrid.h"

using namespace RichText;

namespace {

QByteArray destinationWord(bool footer, TfrmDocDXUtil::HeaderFooterType type)
{
    QByteArray word = footer ? "footer" : "header";
    if (type == RtfHeaderFooterType::First)
        word += 'f';
    else if (type == RtfHeaderFooterType::Even)
        word += 'l';
    return word;
}

// The index of the first child after a group's destination word.
size_t contentStart(const RtfNode &group)
{
    size_t i = 0;
    while (i < group.children.size() && group.children[i].kind == RtfNode::Kind::Symbol)
        ++i;
    return i < group.children.size() ? i + 1 : i;
}

// The header/footer group of the first section of a document group, in the
// group's own children (nested groups are other destinations).
RtfNode *firstSectionHeaderFooter(RtfNode &doc, bool footer, TfrmDocDXUtil::HeaderFooterType type)
{
    for (RtfNode &c : doc.children) {
        if (c.isWord("sect"))
            return nullptr;
        if (!c.isGroup())
            continue;
        const QByteArray dest = c.destination();
        bool match = dest == destinationWord(footer, type);
        if (type == RtfHeaderFooterType::Odd)
            match = match || dest == destinationWord(footer, type) + 'r';
        if (match)
            return &c;
    }
    return nullptr;
}

bool isPictureEnd(QChar c)
{
    return !(c.isLetter() && c.unicode() < 128);
}

// Where the group that opens at start closes, by brace depth; escaped
// braces and \bin data do not count. -1 when it never closes.
qsizetype matchingBrace(const QString &rtf, qsizetype start)
{
    int depth = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = start; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n)
                return -1;
            if (!rtf.at(i + 1).isLetter() || rtf.at(i + 1).unicode() >= 128) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && !isPictureEnd(rtf.at(j)))
                ++j;
            const bool isBin = QStringView(rtf).sliced(i + 1, j - i - 1) == QLatin1String("bin");
            qsizetype k = j;
            if (k < n && rtf.at(k) == QLatin1Char('-'))
                ++k;
            qint64 param = 0;
            while (k < n && rtf.at(k).isDigit() && rtf.at(k).unicode() < 128) {
                param = qMin<qint64>(n, param * 10 + rtf.at(k).digitValue());
                ++k;
            }
            if (k < n && rtf.at(k) == QLatin1Char(' '))
                ++k;
            if (isBin)
                k += param;
            i = k - 1;
            continue;
        }
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

} // namespace

TfrmDocDXUtil::TfrmDocDXUtil() = default;

QString TfrmDocDXUtil::toText(const QByteArray &rtf)
{
    return CodePage::fromCp1252(rtf);
}

QByteArray TfrmDocDXUtil::toBytes(const QString &rtf)
{
    return CodePage::toCp1252(rtf);
}

bool TfrmDocDXUtil::SetDocumentRtfText(const QString &sRtf)
{
    return m_main.setRtf(toBytes(sRtf));
}

bool TfrmDocDXUtil::SetHeaderFooterDocumentRtfText(const QString &sRtf)
{
    return m_headerFooter.setRtf(toBytes(sRtf));
}

QString TfrmDocDXUtil::GetDocumentRtfText() const
{
    return toText(m_main.rtf());
}

QString TfrmDocDXUtil::headerFooterRtf(const Document &doc, int section, bool footer, HeaderFooterType type)
{
    const RtfHeaderFooter *hf = doc.view().headerFooter(section, footer, type);
    const RtfNode *docGroup = documentGroup(doc.root());
    if (!hf || !docGroup)
        return {};
    // The tables of the document travel with the header, so its font and
    // colour numbers keep their meaning.
    RtfNode out = RtfNode::group();
    const size_t tablesEnd = bodyStart(*docGroup);
    for (size_t i = 0; i < tablesEnd; ++i)
        out.children.push_back(docGroup->children[i]);
    for (size_t i = contentStart(*hf->group); i < hf->group->children.size(); ++i)
        out.children.push_back(hf->group->children[i]);
    QByteArray bytes;
    writeNode(out, bytes);
    return toText(bytes);
}

QString TfrmDocDXUtil::GetHeaderRtfText(int iSectionNumber, HeaderFooterType type) const
{
    return headerFooterRtf(m_headerFooter, iSectionNumber, false, type);
}

QString TfrmDocDXUtil::GetFooterRtfText(int iSectionNumber, HeaderFooterType type) const
{
    return headerFooterRtf(m_headerFooter, iSectionNumber, true, type);
}

bool TfrmDocDXUtil::insertIntoMainHeaderFooter(const Document &source, bool footer, HeaderFooterType type)
{
    const RtfNode *srcDoc = documentGroup(source.root());
    if (!srcDoc)
        return false;
    RtfNode &doc = m_main.documentGroup();
    RtfNode *target = firstSectionHeaderFooter(doc, footer, type);
    if (!target) {
        RtfNode fresh = RtfNode::group({RtfNode::controlWord(destinationWord(footer, type))});
        const auto at = doc.children.begin() + static_cast<qsizetype>(bodyStart(doc));
        target = &*doc.children.insert(at, std::move(fresh));
    }
    const size_t from = bodyStart(*srcDoc);
    target->children.insert(target->children.begin() + static_cast<qsizetype>(contentStart(*target)),
                            srcDoc->children.begin() + static_cast<qsizetype>(from), srcDoc->children.end());
    m_main.changed();
    return true;
}

bool TfrmDocDXUtil::SetFooterRtfText(const QString &sFooterRtf, HeaderFooterType type)
{
    Document footer;
    if (!footer.setRtf(toBytes(sFooterRtf)))
        return false;
    return insertIntoMainHeaderFooter(footer, true, type);
}

bool TfrmDocDXUtil::CopyHeader(HeaderFooterType type)
{
    const QString rtf = GetHeaderRtfText(0, type);
    Document header;
    if (rtf.isEmpty() || !header.setRtf(toBytes(rtf)))
        return false;
    return insertIntoMainHeaderFooter(header, false, type);
}

bool TfrmDocDXUtil::CopyFooter(HeaderFooterType type)
{
    const QString rtf = GetFooterRtfText(0, type);
    Document footer;
    if (rtf.isEmpty() || !footer.setRtf(toBytes(rtf)))
        return false;
    return insertIntoMainHeaderFooter(footer, true, type);
}

void TfrmDocDXUtil::SetOrientation(Document &reMain, bool bLandscape)
{
    const RtfSection first = reMain.view().sections().value(0);
    int width = first.pageWidth;
    int height = first.pageHeight;
    if ((width > height) != bLandscape)
        std::swap(width, height);
    RtfNode &doc = reMain.documentGroup();
    auto &c = doc.children;
    const auto sectionEnd =
        std::find_if(c.begin(), c.end(), [](const RtfNode &n) { return n.isWord("sect"); });
    const auto pageWord = [](const RtfNode &n) {
        return n.isWord("landscape") || n.isWord("paperw") || n.isWord("paperh") || n.isWord("lndscpsxn") ||
               n.isWord("pgwsxn") || n.isWord("pghsxn");
    };
    c.erase(std::remove_if(c.begin(), sectionEnd, pageWord), sectionEnd);
    std::vector<RtfNode> words{RtfNode::controlWord("paperw", width), RtfNode::controlWord("paperh", height)};
    if (bLandscape)
        words.push_back(RtfNode::controlWord("landscape"));
    c.insert(c.begin() + (c.empty() ? 0 : 1), words.begin(), words.end());
    reMain.changed();
}

float TfrmDocDXUtil::FitToPageWidthZoomFactor(const Document &reMain)
{
    // The controls laid out in document units (1/300 inch); pages are in twips.
    const int pageTwips = reMain.view().sections().value(0).pageWidth;
    const double pageUnits = pageTwips * 300.0 / 1440.0;
    if (pageUnits <= 0)
        return 1.0f;
    return static_cast<float>((reMain.viewportWidth() - 100) / pageUnits);
}

RtfAlignment TfrmDocDXUtil::GetDXAlignment(int iAlignment)
{
    switch (iAlignment) {
    case 1: return RtfAlignment::Right;
    case 2: return RtfAlignment::Center;
    case 3: return RtfAlignment::Justify;
    default: return RtfAlignment::Left;
    }
}

QString TfrmDocDXUtil::FormatBookmarkName(const QString &sInput)
{
    QString name = sInput;
    if (name.startsWith(QLatin1Char('{')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('}')))
        name.chop(1);
    return QLatin1Char('<') + name + QLatin1Char('>');
}

QList<RtfBookmark> TfrmDocDXUtil::GetBookmarksByPartialName(const Document &doc, const QString &sInput)
{
    QList<RtfBookmark> found;
    for (const RtfBookmark &b : doc.view().bookmarks())
        if (b.name.contains(sInput, Qt::CaseSensitive))
            found.append(b);
    return found;
}

const RtfTable *TfrmDocDXUtil::GetTableByBookmark(const Document &doc, const QString &BookmarkText)
{
    const RtfDocumentView &v = doc.view();
    for (const RtfBookmark &b : v.bookmarks()) {
        if (b.name != BookmarkText)
            continue;
        for (const RtfTable &t : v.tables())
            if (b.start >= t.start && b.start < t.end)
                return &t;
        return nullptr;
    }
    return nullptr;
}

std::optional<TfrmDocDXUtil::TextRange> TfrmDocDXUtil::GetFigureRangeByBookmark(const Document &doc,
                                                                                const QString &BookmarkText)
{
    const RtfDocumentView &v = doc.view();
    const auto b = std::find_if(v.bookmarks().begin(), v.bookmarks().end(),
                                [&](const RtfBookmark &x) { return x.name == BookmarkText; });
    if (b == v.bookmarks().end())
        return std::nullopt;
    std::optional<TextRange> found;
    for (const RtfPicture &p : v.pictures())
        if (b->start >= p.start && b->start <= p.start + 1)
            found = TextRange{p.start, 1};
    return found;
}

const RtfTable *TfrmDocDXUtil::GetNextTable(const Document &doc, int position)
{
    const RtfDocumentView &v = doc.view();
    int paragraph = -1;
    for (int i = 0; i < v.paragraphs().size(); ++i)
        if (v.paragraphs().at(i).start <= position)
            paragraph = i;
    for (const RtfTable &t : v.tables())
        if (t.firstParagraph > paragraph)
            return &t;
    return nullptr;
}

const RtfTable *TfrmDocDXUtil::GetTableByWPTag(Document &doc, const QString &sTableTag,
                                               TextRange &rngTableTag)
{
    UnhideCharacters(doc);
    const RtfDocumentView &v = doc.view();
    const int at = static_cast<int>(v.text().indexOf(sTableTag));
    if (at < 0 || sTableTag.isEmpty())
        return nullptr;
    for (const RtfTable &t : v.tables())
        if (at >= t.start && at < t.end)
            return nullptr;
    rngTableTag = {at, static_cast<int>(sTableTag.size())};
    return GetNextTable(doc, at);
}

void TfrmDocDXUtil::HideCharacters(Document &doc)
{
    const QList<RtfParagraph> &paragraphs = doc.view().paragraphs();
    if (!paragraphs.isEmpty() && paragraphs.front().firstCharacter.hidden)
        return;
    setAllHidden(doc.documentGroup(), true);
    doc.changed();
}

void TfrmDocDXUtil::UnhideCharacters(Document &doc)
{
    setAllHidden(doc.documentGroup(), false);
    doc.changed();
}

QString TfrmDocDXUtil::RemoveInvalidMetafile(const QString &sRtf, int iMetaTagPos)
{
    if (iMetaTagPos < 0 || iMetaTagPos >= sRtf.size() || sRtf.at(iMetaTagPos) != QLatin1Char('{'))
        return sRtf;
    if (sRtf.indexOf(QLatin1String("\\par"), iMetaTagPos) < 0)
        return sRtf;
    const qsizetype end = matchingBrace(sRtf, iMetaTagPos);
    if (end < 0)
        return sRtf;
    QString result = sRtf;
    return result.replace(sRtf.mid(iMetaTagPos, end - iMetaTagPos + 1), kInvalidImageText);
}

void TfrmDocDXUtil::RemoveBackgroundColorCodes(Document &doc)
{
    removeCharacterShading(doc.root());
    doc.changed();
}

void TfrmDocDXUtil::RemoveMergeFieldCodes()
{
    stripMergeFieldKeywords(m_main.root());
    m_main.changed();
}

void TfrmDocDXUtil::ConvertTables()
{
    const RtfSection page = m_main.view().sections().value(0);
    TableGridOptions options;
    options.tableWidth = qMax(1, page.pageWidth - page.marginLeft - page.marginRight);
    options.defaultPadding = kDefaultCellPadding;
    rebuildTablesOnGrid(m_main.documentGroup(), options);
    m_main.changed();
}
