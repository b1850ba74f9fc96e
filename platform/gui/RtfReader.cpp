/*
 * Turns RTF bytes into formatted text in a QTextDocument. read() splits the whole input into
 * tokens and checks the nesting before Parser walks them and touches the document. Parser keeps a
 * current format state, saved at each opening brace and put back at the closing one. Body text
 * passes through two buffers: raw bytes waiting to be decoded, then decoded text waiting to be
 * inserted. Words that change the character format flush both first, so that earlier text keeps
 * the format it was read under.
 */
#include "RtfReader.h"

#include "CodePage.h"
#include "RtfTokenizer.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <vector>

namespace {

// \plain resets the character part of this by hand, so a new character property needs a line there
// as well.
struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // A key of m_fonts; -1 stands for no font chosen.
    int font = -1;
    // 24 half-points are 12 points.
    int halfPoints = 24;
    // An index into m_colors; 0 leaves the text colour unset.
    int color = 0;
    int ucSkip = 1;
    Qt::Alignment align = Qt::AlignLeft;
    bool inTable = false;
    enum class Dest { Text, Skip, FontTable, ColorTable } dest = Dest::Text;
};

// A field's instruction is not in the list; it is passed over when its group opens with \*.
bool isSkippedDestination(const QByteArray &word)
{
    static const char *const names[] = {
        "stylesheet",        "info",   "pict",    "object",  "header",  "headerl",  "headerr",
        "headerf",           "footer", "footerl", "footerr", "footerf", "footnote", "listtable",
        "listoverridetable", "revtbl", "filetbl", "pntext",  "pntxta",  "pntxtb",   "themedata",
        "datastore",
    };
    for (const char *n : names)
        if (word == n)
            return true;
    return false;
}

// Good for one run: run() clears the document but not the font table, the colours or the format
// state.
class Parser
{
public:
    Parser(QTextDocument &doc, const RtfReader::Options &options)
        : m_doc(doc), m_options(options), m_cursor(&doc)
    {}

    void run(const std::vector<RichText::RtfToken> &tokens)
    {
        using Kind = RichText::RtfToken::Kind;
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        for (const RichText::RtfToken &t : tokens) {
            switch (t.kind) {
            case Kind::GroupStart:
                // Fallback characters do not reach across a brace or a control word, so the count
                // is dropped at each of them.
                m_skip = 0;
                m_stack.append(m_state);
                break;
            case Kind::GroupEnd:
                m_skip = 0;
                // Flushed before the state goes back, so the text gets the format of the group it
                // stands in.
                flushText();
                closeGroup();
                break;
            case Kind::Word:
                m_skip = 0;
                controlWord(t.word.toByteArray(), t.hasParam, t.param);
                break;
            case Kind::Symbol:
                if (!skipOne())
                    controlSymbol(t.word.isEmpty() ? '\\' : t.word.front());
                break;
            case Kind::Hex:
                if (!skipOne())
                    addByte(static_cast<unsigned char>(t.param));
                break;
            case Kind::Text:
                // Line ends in the source are not text, and they do not use up a fallback
                // character either.
                for (const char c : t.data)
                    if (c != '\r' && c != '\n' && !skipOne())
                        addByte(static_cast<unsigned char>(c));
                break;
            case Kind::Binary:
            case Kind::End: break;
            }
        }
        // Text that no brace or format word followed is still waiting here.
        flushText();
    }

private:
    void closeGroup()
    {
        // A font name whose ';' never came is entered when its group ends.
        if (m_state.dest == GroupState::Dest::FontTable && !m_fontName.isEmpty())
            finishFontName();
        // A closing brace without a partner leaves the state as it is.
        if (m_stack.isEmpty())
            return;
        m_state = m_stack.takeLast();
    }

    // The fallback characters after a \uN are read and dropped.
    bool skipOne()
    {
        if (m_skip <= 0)
            return false;
        --m_skip;
        return true;
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '*': m_state.dest = GroupState::Dest::Skip; break;
        // U+00A0 is the no-break space, U+2011 below it the no-break hyphen.
        case '~': addChar(QChar(0x00A0)); break;
        case '_': addChar(QChar(0x2011)); break;
        // An optional hyphen shows only where a line breaks at it, so it is left out.
        case '-': break;
        // A backslash before a line end means the same as \par.
        case '\r':
        case '\n':
            flushText();
            paragraph();
            break;
        // Escaped braces and backslashes arrive here and stand for themselves.
        default: addChar(QChar::fromLatin1(c)); break;
        }
    }

    void controlWord(const QByteArray &w, bool hasParam, int param)
    {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        if (w == "fonttbl") {
            m_state.dest = GroupState::Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            m_state.dest = GroupState::Dest::ColorTable;
            m_colors.clear();
            m_pendingColor = QColor();
            return;
        }
        if (isSkippedDestination(w)) {
            m_state.dest = GroupState::Dest::Skip;
            return;
        }
        // Tested after the destination words above, so those still switch the destination inside a
        // skipped group; no other word may change its state or add text.
        if (m_state.dest == GroupState::Dest::Skip)
            return;
        if (m_state.dest == GroupState::Dest::FontTable) {
            if (w == "f") {
                // A new number closes an entry still open, or two names would run together.
                if (!m_fontName.isEmpty())
                    finishFontName();
                m_fontNumber = param;
            }
            return;
        }
        if (m_state.dest == GroupState::Dest::ColorTable) {
            // A colour word makes the entry a real colour whose unnamed parts are 0. An entry
            // without one stays invalid: \colortbl;\red255; gives an invalid colour at index 0 and
            // pure red at index 1.
            if (!m_pendingColor.isValid())
                m_pendingColor = QColor(0, 0, 0);
            if (w == "red")
                m_pendingColor.setRed(param);
            else if (w == "green")
                m_pendingColor.setGreen(param);
            else if (w == "blue")
                m_pendingColor.setBlue(param);
            return;
        }
        if (w == "u" && hasParam) {
            // The parameter is a signed 16-bit number, so codes above 32767 come as negatives:
            // -3913 + 65536 = 61623.
            addChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            m_skip = m_state.ucSkip;
        } else if (w == "uc") {
            m_state.ucSkip = qMax(0, param);
        } else if (w == "par" || w == "sect") {
            flushText();
            paragraph();
        } else if (w == "line") {
            // A line separator breaks the line without starting a new block, so the paragraph goes
            // on.
            addChar(QChar(QChar::LineSeparator));
        } else if (w == "tab") {
            addChar(QLatin1Char('\t'));
        } else if (w == "b") {
            flushText();
            m_state.bold = on;
        } else if (w == "i") {
            flushText();
            m_state.italic = on;
        } else if (w == "ul") {
            flushText();
            m_state.underline = on;
        } else if (w == "ulnone") {
            flushText();
            m_state.underline = false;
        } else if (w == "plain") {
            flushText();
            m_state.bold = m_state.italic = m_state.underline = false;
            m_state.halfPoints = 24;
            m_state.font = -1;
            m_state.color = 0;
        } else if (w == "f") {
            flushText();
            m_state.font = param;
        } else if (w == "fs") {
            flushText();
            // A missing, zero or negative size falls back to 12 points.
            m_state.halfPoints = hasParam && param > 0 ? param : 24;
        } else if (w == "cf") {
            flushText();
            m_state.color = param;
        } else if (w == "pard") {
            // Flushed while inTable still tells where the waiting text belongs.
            flushText();
            m_state.align = Qt::AlignLeft;
            m_state.inTable = false;
        } else if (w == "ql") {
            // Alignment belongs to the paragraph, so waiting text needs no flush;
            // applyBlockFormat() picks it up at the next insertion or paragraph end.
            m_state.align = Qt::AlignLeft;
        } else if (w == "qr") {
            m_state.align = Qt::AlignRight;
        } else if (w == "qc") {
            m_state.align = Qt::AlignHCenter;
        } else if (w == "qj") {
            m_state.align = Qt::AlignJustify;
        } else if (w == "trowd") {
            // Starts a new row definition; edges left from the row before would add columns to
            // this one.
            m_rowCellX.clear();
            m_rowBorders = false;
        } else if (w == "cellx") {
            // This is the cell's right edge, not its width; enterTableIfNeeded() takes the
            // differences.
            m_rowCellX.append(param);
        } else if (w.startsWith("clbrdr") || w == "brdrs") {
            // One border word is enough to give the whole table a border, if it comes before the
            // table is made.
            m_rowBorders = true;
        } else if (w == "intbl") {
            flushText();
            m_state.inTable = true;
        } else if (w == "cell") {
            flushText();
            nextCell();
        } else if (w == "row") {
            flushText();
            endRow();
        }
        return;
    }

    void addByte(unsigned char b)
    {
        if (m_state.dest == GroupState::Dest::Skip)
            return;
        if (m_state.dest != GroupState::Dest::Text) {
            // Table entries end at their ';' as the control words around them come.
            addText(QString(QChar::fromLatin1(static_cast<char>(b))));
            return;
        }
        // Plain characters and \'hh bytes share this buffer, which keeps them in order until a
        // flush decodes them together.
        m_bytes.append(static_cast<char>(b));
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = CodePage::fromCp1252(m_bytes); // other code pages read as 1252
        m_bytes.clear();
        addText(text);
    }

    void addChar(QChar c)
    {
        if (m_state.dest == GroupState::Dest::Skip)
            return;
        // Bytes read earlier have to reach m_text before this character does.
        flushBytes();
        addText(QString(c));
    }

    // Sends decoded text where the group's destination wants it: names and colours are cut at ';',
    // body text is kept for the next flush, and anything else is dropped.
    void addText(const QString &text)
    {
        if (m_state.dest == GroupState::Dest::FontTable) {
            for (const QChar c : text) {
                if (c == QLatin1Char(';'))
                    finishFontName();
                else
                    m_fontName += c;
            }
            return;
        }
        if (m_state.dest == GroupState::Dest::ColorTable) {
            for (const QChar c : text)
                if (c == QLatin1Char(';')) {
                    // Entries without a colour are appended too, or the indexes \cf uses would
                    // shift.
                    m_colors.append(m_pendingColor);
                    m_pendingColor = QColor();
                }
            return;
        }
        if (m_state.dest != GroupState::Dest::Text)
            return;
        // May move the cursor into a cell or out of a table, so it comes before the text is kept.
        enterTableIfNeeded();
        m_text += text;
    }

    void flushText()
    {
        flushBytes();
        if (m_text.isEmpty())
            return;
        QTextCharFormat f;
        f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_state.italic);
        f.setFontUnderline(m_state.underline);
        // Odd values give half sizes: \fs21 is 10.5 points.
        f.setFontPointSize(m_state.halfPoints / 2.0);
        if (m_fonts.contains(m_state.font))
            f.setFontFamilies(QStringList{m_fonts.value(m_state.font)});
        // Index 0, an index past the table and an entry without a colour all leave the foreground
        // unset.
        if (m_state.color > 0 && m_state.color < m_colors.size() && m_colors.at(m_state.color).isValid())
            f.setForeground(m_colors.at(m_state.color));
        m_cursor.insertText(m_text, f);
        m_text.clear();
        applyBlockFormat();
    }

    void finishFontName()
    {
        // A later entry with the same number replaces the earlier one.
        m_fonts.insert(m_fontNumber, m_fontName.trimmed());
        m_fontName.clear();
    }

    void applyBlockFormat()
    {
        QTextBlockFormat bf = m_cursor.blockFormat();
        if (bf.alignment() != m_state.align) {
            bf.setAlignment(m_state.align);
            m_cursor.setBlockFormat(bf);
        }
    }

    // Callers flush first, so that the waiting text lands in the block being ended and not in the
    // new one.
    void paragraph()
    {
        if (m_state.inTable)
            enterTableIfNeeded();
        else if (m_table)
            leaveTable();
        // An empty paragraph had no flush to set its alignment, so it is set before the block
        // ends.
        applyBlockFormat();
        m_cursor.insertBlock();
        applyBlockFormat();
    }

    // Text inside a table goes to the current cell; the first text of a row
    // creates the table or appends the row. Text outside ends the table.
    void enterTableIfNeeded()
    {
        if (!m_state.inTable) {
            if (m_table)
                leaveTable();
            return;
        }
        if (!m_table) {
            // A row without any \cellx still gets one column.
            const int cols = qMax(1, static_cast<int>(m_rowCellX.size()));
            QTextTableFormat tf;
            tf.setBorder(m_rowBorders ? 1 : 0);
            tf.setBorderBrush(Qt::black);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setCellPadding(2);
            tf.setCellSpacing(0);
            QList<QTextLength> widths;
            int prev = 0;
            for (int x : m_rowCellX) {
                // Edges at 1440 and 4320 give widths of 1440 and 2880 twips, which are 96 and 192
                // units at 96 dots per inch. An edge that does not move right counts as 1 twip.
                widths.append(
                    QTextLength(QTextLength::FixedLength, qMax(1, x - prev) * m_options.unitsPerTwip));
                prev = x;
            }
            if (!widths.isEmpty())
                tf.setColumnWidthConstraints(widths);
            m_table = m_cursor.insertTable(1, cols, tf);
            m_row = 0;
            m_col = 0;
            m_rowExists = true;
            m_cursor = m_table->cellAt(0, 0).firstCursorPosition();
        } else if (!m_rowExists) {
            m_table->appendRows(1);
            m_row = m_table->rows() - 1;
            m_col = 0;
            m_rowExists = true;
            const int wanted = static_cast<int>(m_rowCellX.size());
            // Columns are only added: a shorter row leaves its last cells empty, a longer one
            // widens the whole table.
            if (wanted > m_table->columns())
                m_table->appendColumns(wanted - m_table->columns());
            m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        }
    }

    void nextCell()
    {
        if (!m_state.inTable && !m_table)
            return;
        const bool wasInTable = m_state.inTable;
        // Forced on before the call so that an empty cell, or a \cell after \pard, makes its row
        // instead of leaving the table.
        m_state.inTable = true;
        enterTableIfNeeded();
        m_state.inTable = wasInTable || m_state.inTable;
        ++m_col;
        // A \cell past the last column leaves the cursor in the last cell.
        if (m_col < m_table->columns())
            m_cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }

    void endRow()
    {
        // The row is only marked as ended. The next content appends a new one, so no empty row
        // follows the last \row.
        if (m_table)
            m_rowExists = false;
    }

    void leaveTable()
    {
        // With no current table, the next table text starts a new one.
        m_table = nullptr;
        m_cursor.movePosition(QTextCursor::End);
    }

private:
    QTextDocument &m_doc;
    RtfReader::Options m_options;
    QTextCursor m_cursor;
    GroupState m_state;
    QList<GroupState> m_stack;
    int m_skip = 0;
    QByteArray m_bytes;
    QString m_text;
    QMap<int, QString> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    QColor m_pendingColor;
    // Right cell edges in twips, gathered since the last \trowd.
    QList<int> m_rowCellX;
    bool m_rowBorders = false;
    // Belongs to the document; null while the text stands outside a table.
    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_col = 0;
    // False from \row until the next table content.
    bool m_rowExists = false;
};

} // namespace

namespace RtfReader {

bool read(const QByteArray &rtf, QTextDocument &doc, const Options &options)
{
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        doc.setPlainText(CodePage::fromCp1252(rtf));
        return false;
    }
    // Tokenised in full first, so rich text past the limits leaves the
    // document as it was.
    const RichText::RtfLimits limits;
    RichText::RtfTokenizer tokenizer(rtf, limits);
    std::vector<RichText::RtfToken> tokens;
    // Parser saves one state for each open group, so this bounds its stack. Surplus closing braces
    // do not take the count below zero.
    int depth = 0;
    for (RichText::RtfToken t = tokenizer.next(); t.kind != RichText::RtfToken::Kind::End;
         t = tokenizer.next()) {
        if (t.kind == RichText::RtfToken::Kind::GroupStart && ++depth > limits.maxDepth)
            return false;
        if (t.kind == RichText::RtfToken::Kind::GroupEnd)
            depth = qMax(0, depth - 1);
        tokens.push_back(t);
    }
    // The token loop can end on an error as well, so the end alone does not mean that all was
    // read.
    if (tokenizer.hasError())
        return false;
    Parser parser(doc, options);
    parser.run(tokens);
    return true;
}

QString plainText(const QByteArray &rtf)
{
    QTextDocument doc;
    // The answer is not needed: plain input comes back as text, and refused rich text leaves the
    // new document empty.
    read(rtf, doc);
    return doc.toPlainText();
}

} // namespace RtfReader
