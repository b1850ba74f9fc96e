// Text items, positions, coloured items, column headings, warnings and
// word wrapping of the report writer.
#include "ZephReportControl.h"

#include "PageSurface.h"
#include "TextSink.h"

#include "KornstatText.h"
#include "ZephUtils.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Cuts towards zero, so 2.7 becomes 2 and -2.7 becomes -2, where floor would give -3.
int truncInt(double v)
{
    return static_cast<int>(std::trunc(v));
}

} // namespace

// Recognises the "not available" number inside an already formatted item: group separators and
// percent signs are removed, the rest is read with the report's locale and compared with
// NotAvailableValue. Text that is not a number comes back unchanged.
QString TZephReportControl::notAvailableChecked(const QString &item) const
{
    const QLocale locale = numberLocale();
    QString probe = item;
    probe.remove(locale.groupSeparator());
    probe.remove(QLatin1Char('%'));
    bool ok = false;
    const double value = locale.toDouble(probe.trimmed(), &ok);
    if (!ok || value != NotAvailableValue)
        return item;
    // Keep the item's width so text columns stay aligned.
    const QString na = KornstatText::tr("n/a");
    // An item without outer blanks has no padding to keep. A padded one is refilled on the same
    // side: ten characters starting with a blank become seven blanks and "n/a".
    if (item.length() <= na.length() || item == item.trimmed())
        return na;
    return item.startsWith(QLatin1Char(' ')) ? Spaces(item.length() - na.length()) + na
                                             : na + Spaces(item.length() - na.length());
}

// Chooses the font for one item. In fixed-font mode Courier New replaces both the requested and
// the special font, but the size drops by one, say from 10 to 9, only when no special font is set.
const QFont &TZephReportControl::itemFont(const QString &thefont, int iFontSize, FontStyles fsStyleSet) const
{
    QString name = thefont;
    int size = iFontSize;
    if (!m_specialFontName.isEmpty()) {
        name = m_fixedFont ? QStringLiteral("Courier New") : m_specialFontName;
    } else if (m_fixedFont) {
        name = QStringLiteral("Courier New");
        size = iFontSize - 1;
    }
    return m_fonts.font(name, size, fsStyleSet);
}

void TZephReportControl::drawItemAtPen(const QString &text)
{
    QPainter &p = canvas();
    const QFontMetrics fm = p.fontMetrics();
    // PositionItem has usually just measured this text in this font.
    const int width =
        text == m_measuredText && p.font() == m_measuredFont ? m_measuredWidth : fm.horizontalAdvance(text);
    if (!text.isEmpty()) {
        p.setPen(m_textColor);
        // The pen is the top-left of the text cell; Qt draws at the baseline.
        p.drawText(m_geo.pen.x(), m_geo.pen.y() + fm.ascent(), text);
        noteDrawnExtent(QRect(m_geo.pen.x(), m_geo.pen.y(), width, fm.height()));
    }
    // Moving the pen past the text is what lets a following item with xinch -1 continue on the
    // same line.
    m_geo.pen.rx() += width;
}

// Reports a failed write to the sink. Nothing is reported once m_cancelPrint is set, so a
// cancelled report does not add further messages.
void TZephReportControl::checkSink()
{
    if (m_sink && m_sink->failed() && !m_cancelPrint)
        failOutput(QStringLiteral("--Exception in WriteOutput [%1] File \"%2\".")
                       .arg(m_sink->errorString(), m_fileOutFolder + m_fileName),
                   {});
}

// On a canvas the pen returns to the left margin one line lower; otherwise the collected line goes
// to the sink. Both paths then empty m_outputLine and count the line, so m_pageLine keeps step
// with what was written.
void TZephReportControl::endLineOfItem()
{
    if (hasCanvas()) {
        m_geo.pen = QPoint(m_geo.left, m_geo.pen.y() + m_geo.lineHeight);
    } else if (m_sink) {
        m_sink->endLine(m_outputLine);
        checkSink();
    }
    m_outputLine.clear();
    ++m_pageLine;
}

// Writes one item, and the other writers here go through it. It replaces "not available" values,
// breaks the page if no line is left, then either draws at the pen or adds to the sink's line. The
// line ends only when bDoWriteln is set, so a row is built from several calls with the last one
// ending it.
void TZephReportControl::WriteOutput(bool bDoWriteln, const QString &thefont, int iFontSize,
                                     FontStyles fsStyleSet, TPageJust just, double xinch, double yinch,
                                     double width, const pageheaderproc &SpecialHeader,
                                     const QString &the_line, const QString &htmlstart,
                                     const QString &htmlend)
{
    if (m_cancelPrint)
        return;
    QString item = notAvailableChecked(the_line);
    if (m_dest == rdNone)
        return;
    if (!m_abort && hasCanvas() && !ThisManyPageLines(-1, 1))
        NewPageHeader(SpecialHeader);
    // Tested again because the page header step above may have ended the output.
    if (m_abort || m_cancelPrint)
        return;

    if (hasCanvas()) {
        // The font must be on the canvas before PositionItem, which measures the text with it.
        const QFont &font = itemFont(thefont, iFontSize, fsStyleSet);
        if (canvas().font() != font)
            canvas().setFont(font);
        // In fixed-font mode items simply follow one another and keep their padding blanks, which
        // do the aligning. PositionItem would trim those blanks away.
        if (!m_fixedFont)
            PositionItem(just, xinch, yinch, width, SpecialHeader, item);
        // A special font holds for a single canvas item; it is cleared once itemFont has used it.
        m_specialFontName.clear();
        // PositionItem can start a new page, so the canvas may be gone by now.
        if (m_cancelPrint || !hasCanvas())
            return;
        drawItemAtPen(item);
        m_outputLine += item;
    } else if (m_sink) {
        m_outputLine += m_sink->item(item, htmlstart, htmlend);
        checkSink();
        if (m_cancelPrint)
            return;
    } else {
        return; // a canvas destination whose output is closed
    }

    if (bDoWriteln && !m_abort)
        endLineOfItem();
}

// Turns inches from the margins into a pen position. A coordinate of -1 keeps the pen where it is.
// The item is trimmed in place, so the caller draws exactly the text that was measured here.
void TZephReportControl::PositionItem(TPageJust just, double xinch, double yinch, double width,
                                      const pageheaderproc &SpecialHeader, QString &sItem)
{
    if (!hasCanvas())
        return;
    sItem = sItem.trimmed();
    const int res = resolution();
    int x = m_geo.pen.x();
    int y = m_geo.pen.y();
    if (xinch != -1)
        x = m_geo.left + truncInt(xinch * res);
    if (yinch != -1)
        y = m_geo.top + truncInt(yinch * res);
    // A position below the bottom margin moves the item to a new page. The font is saved around
    // the header, which may set its own, and x stays as worked out before the break.
    if (y > m_geo.page.height() - m_geo.bottom) {
        const QFont itemFont = canvas().font();
        NewPageHeader(SpecialHeader);
        if (!hasCanvas())
            return;
        canvas().setFont(itemFont);
        // Below the new page's header, not over it.
        y = m_geo.pen.y();
    }
    const int textWidth = canvas().fontMetrics().horizontalAdvance(sItem);
    // Kept for drawItemAtPen, which reuses the width only if both text and font still match.
    m_measuredText = sItem;
    m_measuredFont = canvas().font();
    m_measuredWidth = textWidth;
    // Right-justified text ends at x: with x 240 and a text 60 wide the pen goes to 180. Centring
    // uses the field width: 288 pixels and a text of 88 shift the pen by 100. With width 0 the
    // text is centred on x itself, a shift of -44.
    switch (just) {
    case jLeft: m_geo.pen = QPoint(x, y); break;
    case jRight: m_geo.pen = QPoint(x - textWidth, y); break;
    case jCenter: m_geo.pen = QPoint(x + truncInt((truncInt(width * res) - textWidth) / 2.0), y); break;
    }
}

// Takes raw canvas pixels; unlike the inch version it adds no margins and never breaks the page.
void TZephReportControl::PositionItem(int x, int y)
{
    if (hasCanvas())
        m_geo.pen = QPoint(x, y);
}

// Paints the fill first and lets WriteOutput draw the text over it. The text colour travels
// through m_textColor, which is restored at the end so later items are not affected. A colour
// value of 0 means no change of text colour, or no fill.
void TZephReportControl::WriteOutputColor(bool bDoWriteln, const QString &thefont, int iFontSize,
                                          FontStyles fsStyleSet, TPageJust just, double xinch, double yinch,
                                          double width, BgrColor TextColor, BgrColor FillColor,
                                          const pageheaderproc &SpecialHeader, const QString &the_line,
                                          const QString &htmlstart, const QString &htmlend)
{
    if (m_cancelPrint)
        return;
    const QColor savedText = m_textColor;
    // A printer with colour switched off and destinations without a canvas get the plain item.
    const bool colours = hasCanvas() && (m_dest != rdPrinter || m_printInColor);
    if (colours) {
        // Break the page first, so the fill lands on the page the text goes to.
        if (!m_abort && !ThisManyPageLines(-1, 1))
            NewPageHeader(SpecialHeader);
        // Leaving here needs no restoring, as m_textColor has not been changed yet.
        if (m_cancelPrint || !hasCanvas())
            return;
        if (TextColor != 0)
            m_textColor = colorFromBgr(TextColor);
        if (FillColor != 0) {
            // For right-justified items xinch is the right edge: xinch 3 and width 2 fill from 1
            // to 3.05 inches. Otherwise it is the left edge: xinch 1 and width 2 fill from 0.95 to
            // 3. The extra 0.05 keeps the text off the edge of the fill.
            const double start = just == jRight ? xinch - width : xinch - 0.05;
            const double end = just == jRight ? xinch + 0.05 : xinch + width;
            const int res = resolution();
            const int x1 = truncInt(res * (m_leftInch + start));
            const int x2 = truncInt(res * (m_leftInch + end));
            const int y1 = m_geo.pen.y();
            // Three pixels less than the line height, so fills on consecutive lines do not touch:
            // a line of 16 gets a fill of 13.
            const int y2 = m_geo.pen.y() + m_geo.lineHeight - 3;
            const QRect r(x1, y1, x2 - x1, y2 - y1);
            canvas().fillRect(r, colorFromBgr(FillColor));
            noteDrawnExtent(r);
        }
    }
    WriteOutput(bDoWriteln, thefont, iFontSize, fsStyleSet, just, xinch, yinch, width, SpecialHeader,
                the_line, htmlstart, htmlend);
    m_textColor = savedText;
}

// ------------------------------------------------------------ columns

void TZephReportControl::ClearColInfo()
{
    for (TOneColInfo &c : ColInfo.cols)
        c = TOneColInfo{};
}

namespace {

// Long headings into heading rows: words sit in the lowest rows, and "_"
// joins two words so they are never split.
void splitLongHeadings(TColInfo &cols, int rows, int numCols)
{
    // Each pass takes the front part of what is left of the heading. "Net Sales" over three rows
    // has one blank and two rows still to come, so row 1 stays empty, row 2 takes "Net" and row 3
    // "Sales".
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= numCols; ++c) {
            TOneColInfo &col = cols[c];
            const QString L = col.sLongHeading.trimmed();
            // Blanks stand for the number of words, so words should be separated by single blanks.
            const int blanks = static_cast<int>(L.count(QLatin1Char(' ')));
            const int remaining = rows - r;
            const int room = qMax(0, col.iWidth - 1);
            QString taken;
            if (blanks < remaining && r < rows) {
                taken.clear();
            } else if (r < rows && blanks == remaining) {
                // As many blanks as rows below: from here each row gets exactly one word.
                const auto blank = L.indexOf(QLatin1Char(' '));
                taken = blank < 0 ? L : L.left(blank + 1);
            } else if (r < rows) {
                // Cut back to the last blank even when the whole heading
                // would fit: the lower rows are there to share the words.
                taken = L.left(room);
                const auto blank = taken.lastIndexOf(QLatin1Char(' '));
                if (blank >= 0)
                    taken = taken.left(blank + 1);
            } else {
                taken = L;
            }
            // The long heading is used up row by row and is empty after the last one, so it has to
            // be set again before another parse.
            col.sLongHeading = L.mid(taken.length());
            // One character of the column width is kept free as a gap. Whatever exceeds the room
            // in a row is dropped, not carried down.
            QString heading = taken.trimmed().left(room);
            // Only done after the split, as an earlier replacement would turn the joined words
            // into ones that can be separated.
            heading.replace(QLatin1Char('_'), QLatin1Char(' '));
            col.sHeading[static_cast<size_t>(r - 1)] = heading;
        }
    }
}

} // namespace

// Writes the heading rows, first filling them from the long headings if bParse is set. Row and
// column counts are clamped to the array limits, so larger values cannot index past them.
void TZephReportControl::WriteColHeads(int iNumRows, int iNumCols, bool bParse)
{
    const int rows = std::clamp(iNumRows, 0, kMaxHeadingRows);
    const int cols = std::clamp(iNumCols, 0, kMaxColumns);
    if (bParse)
        splitLongHeadings(ColInfo, rows, cols);
    // This empty item draws nothing but triggers a needed page break and sets the main font before
    // the first heading is placed.
    WriteOutput(false, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const TOneColInfo &col = ColInfo[c];
            const QString s = col.sHeading[static_cast<size_t>(r - 1)];
            switch (col.pgJust) {
            case jLeft:
                WriteOutput(false, m_mainFont, m_fontSize, col.fsStyleSet, jLeft, col.rPosInch, -1, 0,
                            NoSpecialHeader, LeftJustify(s, col.iWidth, false), col.htmlStart, col.htmlEnd);
                break;
            case jRight:
                WriteOutput(false, m_mainFont, m_fontSize, col.fsStyleSet, jRight, col.rPosInch, -1, 0,
                            NoSpecialHeader, RightJustify(s, col.iWidth, false), col.htmlStart, col.htmlEnd);
                break;
            case jCenter:
                if (!centresHeadingsWithBlanks()) {
                    // The widest row ends at the column's right edge; the
                    // narrower rows are centred over it.
                    QPainter &p = canvas();
                    p.setFont(itemFont(m_mainFont, m_fontSize, col.fsStyleSet));
                    const QFontMetrics fm = p.fontMetrics();
                    int widest = 0;
                    for (int k = 0; k < rows; ++k)
                        widest = qMax(widest,
                                      fm.horizontalAdvance(col.sHeading[static_cast<size_t>(k)].trimmed()));
                    const int X = m_geo.left + truncInt(resolution() * col.rPosInch);
                    const int tw = fm.horizontalAdvance(s.trimmed());
                    // With the right edge at 300, a widest row of 80 and this text at 40, the pen
                    // goes to 240. The text then covers 240 to 280, centred in 220 to 300. The
                    // item is written with xinch -1 so that this position is kept.
                    m_geo.pen.setX(truncInt(truncInt((widest - tw) * 0.5) + X - widest));
                    WriteOutput(false, m_mainFont, m_fontSize, col.fsStyleSet, jLeft, -1, -1, 0,
                                NoSpecialHeader, s, col.htmlStart, col.htmlEnd);
                } else {
                    int widest = 0;
                    for (int k = 0; k < rows; ++k)
                        widest = qMax(widest, int(col.sHeading[static_cast<size_t>(k)].trimmed().length()));
                    // The same centring in characters: if the widest row has 9 and the text is
                    // "Net", three blanks go behind it, and a column of 12 gets six in front.
                    QString t = s.trimmed();
                    t += Spaces((widest - int(t.length())) / 2);
                    t = Spaces(col.iWidth - int(t.length())) + t;
                    WriteOutput(false, m_mainFont, m_fontSize, col.fsStyleSet, jLeft, -1, -1, 0,
                                NoSpecialHeader, t, col.htmlStart, col.htmlEnd);
                }
                break;
            }
        }
        // Ends the row and closes it in the sink's markup.
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), QString(),
                    headingRowEnd());
    }
}

// ------------------------------------------------------------ warnings

void TZephReportControl::WriteWarning(const QString &sWarning, const QString &sScreenName, int iHelpNumber)
{
    if (m_cancelPrint || !m_warningsAllowed)
        return;
    const QString prefix = KornstatText::tr("Warning") + QStringLiteral("   ");
    const int prefixLen = static_cast<int>(prefix.length());
    if (!m_warnings) {
        m_warnings = true;
        m_warningsPageCount = 1;
        // Serves both as the field width for centring the title and as the right edge for the
        // date. It stays 0 for the remaining destinations.
        double x = 0.0;
        if (m_dest == rdPrinter) {
            MoveToTopOfPage();
            x = GetReportWidthInch(); // the right edge of the report
        } else if (m_dest == rdScreen || isPdfDest() || m_dest == rdBMPCanvas) {
            x = 7.5;
        }
        // Set before the move to a new page below, so the section details are in place when that
        // page starts.
        if (m_dest == rdScreen || isPdfDest()) {
            m_previewSectionDesc = KornstatText::tr("Warnings");
            m_previewSectionHelp = iHelpNumber;
            m_previewCategoryNumber = 0;
        }
        if (isPdfDest() || m_dest == rdBMPCanvas)
            MoveToTopOfPage();
        const QString fileItem = KornstatText::tr("File: ") + GetDataFileName();
        const QString title = KornstatText::tr("WARNINGS");
        // Blanks that centre the title in the report width. With 80 columns and "WARNINGS" this is
        // 36: a file item of 20 is followed by 16 blanks, and a date of 10 gets 26 in front and
        // ends at column 80.
        const int half = (m_reportWidth - int(title.length())) / 2;
        WriteOutput(false, m_mainFont, m_fontSize, m_fontStyleHeading, jLeft, -1, -1, 0, NoSpecialHeader,
                    fileItem);
        WriteOutput(false, m_mainFont, m_fontSize, m_fontStyleHeading, jCenter, 0, -1, x, NoSpecialHeader,
                    Spaces(half - int(fileItem.length())) + title);
        WriteOutput(true, m_mainFont, m_fontSize, m_fontStyleHeading, jRight, x, -1, 0, NoSpecialHeader,
                    Spaces(half - int(m_reportDate.length())) + m_reportDate);
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
    }

    WriteOutput(false, m_mainFont, m_fontSize, m_fontStyleHeading, jLeft, -1, -1, 0, NoSpecialHeader, prefix);
    // The added blank guarantees at least one segment, even for an empty warning.
    const QString text = sWarning + QLatin1Char(' ');
    // At least one character per segment, so a long word cannot stall the loop.
    const int room = qMax(1, m_reportWidth - prefixLen - 2);
    const QString screenItem = QStringLiteral("    ") + sScreenName;
    int pos = 0;
    int segment = 0;
    while (pos < text.length()) {
        QString seg;
        if (text.length() - pos <= room) {
            seg = text.mid(pos);
        } else {
            // One character more than the room, so that a blank just behind a full segment still
            // counts as a break. A blank at position 0 is ignored, since it would yield a segment
            // holding nothing else.
            const QString window = text.mid(pos, room + 1);
            const auto blank = window.lastIndexOf(QLatin1Char(' '));
            seg = blank > 0 ? window.left(blank + 1) : text.mid(pos, room);
        }
        // The first segment follows the prefix. The second has the screen name in the prefix
        // column, and later ones have blanks there.
        if (segment == 1)
            WriteOutput(false, m_mainFont, m_fontSize, {}, jCenter, 0, -1, 0.625, NoSpecialHeader,
                        screenItem + Spaces(prefixLen - int(screenItem.length())));
        else if (segment >= 2)
            WriteOutput(false, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader,
                        Spaces(prefixLen));
        // The fixed position of 0.85 inches lines up all segments on a canvas, whatever stands to
        // their left.
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, 0.85, -1, 0, NoSpecialHeader, seg);
        pos += static_cast<int>(seg.length());
        ++segment;
    }
    // A warning of a single segment had no second line to carry the screen name, so it gets a line
    // of its own.
    if (segment <= 1 && !sScreenName.isEmpty())
        WriteOutput(true, m_mainFont, m_fontSize, {}, jCenter, 0, -1, 0.625, NoSpecialHeader, screenItem);
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
}

// ------------------------------------------------------------ word wrap

QString TZephReportControl::GetMemoLine(QString &sMemo, int &iChar, double LineWidthInches)
{
    const bool onCanvas = hasCanvas();
    // A width of -1 stands for the full report width. Without a canvas the width is ignored and
    // characters are counted.
    if (LineWidthInches == -1 && onCanvas)
        LineWidthInches = GetReportWidthInch();
    // Measures with the font currently set on the canvas, so the caller has to set it first. The
    // limit itself does not fit: with a report width of 6 a line holds at most 5 characters.
    const auto fits = [&](const QString &candidate) {
        if (onCanvas)
            return double(canvas().fontMetrics().horizontalAdvance(candidate)) / resolution() <
                   LineWidthInches;
        return candidate.length() < m_reportWidth;
    };
    QString line;
    const int len = static_cast<int>(sMemo.length());
    while (iChar < len) {
        int j = iChar;
        bool lineFeed = false;
        // A word runs up to and including its blank or line feed. For "aa bb" and a line feed, j
        // stops at 3 and then at 6.
        while (j < len) {
            const QChar ch = sMemo.at(j++);
            if (ch == QLatin1Char(' '))
                break;
            if (ch == QLatin1Char('\n')) {
                lineFeed = true;
                break;
            }
        }
        QString word = sMemo.mid(iChar, j - iChar);
        // The line feed is consumed through j but is not part of the returned text.
        if (lineFeed)
            word.chop(1);
        if (!fits(line + word)) {
            // iChar still points at the start of this word, so the next call begins with it.
            if (!line.isEmpty())
                break;
            // A word wider than the whole line: take as much of it as fits
            // (at least one character) so every call makes progress.
            int take = 1;
            while (take < word.length() && fits(word.left(take + 1)))
                ++take;
            line = word.left(take);
            iChar += take;
            break;
        }
        line += word;
        iChar = j;
        if (lineFeed)
            break;
    }
    return line;
}

QString TZephReportControl::SpaceToUnderscore(const QString &sTemp)
{
    QString s = sTemp;
    return s.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Not an exact inverse of SpaceToUnderscore: underscores that were in the text from the start
// become blanks as well.
QString TZephReportControl::UnderscoreToSpace(const QString &sTemp)
{
    QString s = sTemp;
    return s.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Replaces the characters rather than deleting them, so the length stays the same. Dots and path
// separators are among them: "Run.PDF" becomes "Run_PDF", so pass a bare name and add folder and
// extension afterwards.
QString TZephReportControl::DeleteIllegalFileNameChars(const QString &fname)
{
    static const QString illegal = QStringLiteral("&*./:<>?\\|");
    QString s = fname;
    for (QChar &c : s)
        if (illegal.contains(c))
            c = QLatin1Char('_');
    return s;
}
