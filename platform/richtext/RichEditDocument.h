#pragma once

#include "RtfDocumentView.h"
#include "RtfTree.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace RichText {

// A rich-text document held as its tree, with the few settings an editing
// control would add: the default font and the width of the view it is shown
// in. No widget; the view of the tree is built when asked for and dropped on
// every change.
class RichEditDocument
{
public:
    RichEditDocument();

    // Loads rtf; false (and the document unchanged) when it does not parse.
    bool setRtf(const QByteArray &rtf, const RtfLimits &limits = {});
    QByteArray rtf() const;
    // An empty document in the default font.
    void clear();

    RtfNode &root() { return m_root; }
    const RtfNode &root() const { return m_root; }
    // The \rtf group; created when the tree has none.
    RtfNode &documentGroup();
    // Call after editing root() directly.
    void changed() { m_view.reset(); }
    const RtfDocumentView &view() const;

    QString defaultFontName() const { return m_defaultFontName; }
    void setDefaultFontName(const QString &name) { m_defaultFontName = name; }
    int defaultHalfPoints() const { return m_defaultHalfPoints; }
    void setDefaultHalfPoints(int halfPoints) { m_defaultHalfPoints = halfPoints; }
    // The width of the (absent) control showing the document, in pixels.
    int viewportWidth() const { return m_viewportWidth; }
    void setViewportWidth(int pixels) { m_viewportWidth = pixels; }
    QString lastError() const { return m_lastError; }

    // --- edits at positions of the body text (see RtfDocumentView) -----------
    // Inserts nodes where the character at position starts (at the end of a
    // run when it ends there); false when the position is not in the body.
    bool insertAt(int position, std::vector<RtfNode> nodes);
    // Removes the text and everything else between two positions; false,
    // and nothing removed, when they do not sit in the same group.
    bool removeRange(int start, int end);
    // Puts the stretch between two positions into a group of its own that
    // starts with the given words; false as above.
    bool wrapRange(int start, int end, std::vector<RtfNode> words);
    // The font table's number of the font, added to the table when missing.
    int fontNumber(const QString &name);

private:
    struct Cut
    {
        RtfNode *container = nullptr;
        size_t index = 0;
    };
    // Splits the text leaf at position when it falls inside one; answers the
    // group and the child index where position starts.
    std::optional<Cut> cutAt(int position, bool endOfRun = false);

    RtfNode m_root;
    mutable std::unique_ptr<RtfDocumentView> m_view;
    QString m_defaultFontName = QStringLiteral("Times New Roman");
    int m_defaultHalfPoints = 22;
    int m_viewportWidth = 803;
    QString m_lastError;
};

// Removes every \chcbpat<k> with k >= 1 (character shading colours) with
// its delimiter; answers how many went.
int removeCharacterShading(RtfNode &node);

// Every field whose instruction holds "MERGEFIELD" (this case only) gets
// the instruction without the keyword; its shown result stays and a
// \*\wpfldparam destination of it goes. Answers how many fields changed.
int stripMergeFieldKeywords(RtfNode &node);

// Sets or clears \v over the document's text: clearing removes every \v;
// setting adds \v at the start of the body and after every \plain.
void setAllHidden(RtfNode &documentGroup, bool hidden);

// The index in the document group of the first node of the body: past \rtf,
// the header words and the font, colour, style and information tables.
size_t bodyStart(const RtfNode &documentGroup);

} // namespace RichText
