#include "RtfReader.h"

#include "CodePage.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cctype>

namespace {

struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;
    int halfPoints = 24;
    int color = 0;
    int ucSkip = 1;
    Qt::Alignment align = Qt::AlignLeft;
    bool inTable = false;
    enum class Dest { Text, Skip, FontTable, ColorTable } dest = Dest::Text;
};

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

class Parser
{
public:
    Parser(const QByteArray &rtf, QTextDocument &doc, const RtfReader::Options &options)
        : m_in(rtf), m_doc(doc), m_options(options), m_cursor(&doc)
    {}

    void run()
    {
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        int i = 0;
        const int n = static_cast<int>(m_in.size());
        while (i < n) {
            const char c = m_in.at(i);
            if (c == '{') {
                m_stack.append(m_state);
                ++i;
            } else if (c == '}') {
                flushText();
                closeGroup();
                ++i;
            } else if (c == '\\') {
                i = controlAt(i + 1);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                addByte(static_cast<unsigned char>(c));
                ++i;
            }
        }
        flushText();
    }

private:
    void closeGroup()
    {
        if (m_state.dest == GroupState::Dest::FontTable && !m_fontName.isEmpty())
            finishFontName();
        if (m_stack.isEmpty())
            return;
        m_state = m_stack.takeLast();
    }

    int controlAt(int i)
    {
        const int n = static_cast<int>(m_in.size());
        if (i >= n)
            return i;
        const char c = m_in.at(i);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            switch (c) {
            case '\'': {
                bool hexOk = false;
                const int value = i + 2 < n ? m_in.mid(i + 1, 2).toInt(&hexOk, 16) : 0;
                if (hexOk)
                    addByte(static_cast<unsigned char>(value));
                return i + 3;
            }
            case '*': m_state.dest = GroupState::Dest::Skip; return i + 1;
            case '~': addChar(QChar(0x00A0)); return i + 1;
            case '_': addChar(QChar(0x2011)); return i + 1;
            case '-': return i + 1;
            case '\r':
            case '\n':
                flushText();
                paragraph();
                return i + 1;
            default: addChar(QChar::fromLatin1(c)); return i + 1;
            }
        }
        int j = i;
        while (j < n && std::isalpha(static_cast<unsigned char>(m_in.at(j))))
            ++j;
        const QByteArray word = m_in.mid(i, j - i);
        bool hasParam = false;
        int param = 0;
        int k = j;
        if (k < n && (m_in.at(k) == '-' || std::isdigit(static_cast<unsigned char>(m_in.at(k))))) {
            int m = k + 1;
            while (m < n && std::isdigit(static_cast<unsigned char>(m_in.at(m))))
                ++m;
            param = m_in.mid(k, m - k).toInt(&hasParam);
            k = m;
        }
        if (k < n && m_in.at(k) == ' ')
            ++k;
        return controlWord(word, hasParam, param, k);
    }

    // Handles one control word; answers where reading goes on.
    int controlWord(const QByteArray &w, bool hasParam, int param, int next)
    {
        const bool on = !hasParam || param != 0;
        if (w == "fonttbl") {
            m_state.dest = GroupState::Dest::FontTable;
            return next;
        }
        if (w == "colortbl") {
            m_state.dest = GroupState::Dest::ColorTable;
            m_colors.clear();
            m_pendingColor = QColor();
            return next;
        }
        if (isSkippedDestination(w)) {
            m_state.dest = GroupState::Dest::Skip;
            return next;
        }
        if (m_state.dest == GroupState::Dest::Skip)
            return next;
        if (m_state.dest == GroupState::Dest::FontTable) {
            if (w == "f") {
                if (!m_fontName.isEmpty())
                    finishFontName();
                m_fontNumber = param;
            }
            return next;
        }
        if (m_state.dest == GroupState::Dest::ColorTable) {
            if (!m_pendingColor.isValid())
                m_pendingColor = QColor(0, 0, 0);
            if (w == "red")
                m_pendingColor.setRed(param);
            else if (w == "green")
                m_pendingColor.setGreen(param);
            else if (w == "blue")
                m_pendingColor.setBlue(param);
            return next;
        }
        if (w == "u" && hasParam) {
            addChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            return skipFallback(next);
        } else if (w == "uc") {
            m_state.ucSkip = qMax(0, param);
        } else if (w == "par" || w == "sect") {
            flushText();
            paragraph();
        } else if (w == "line") {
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
            m_state.halfPoints = hasParam && param > 0 ? param : 24;
        } else if (w == "cf") {
            flushText();
            m_state.color = param;
        } else if (w == "pard") {
            flushText();
            m_state.align = Qt::AlignLeft;
            m_state.inTable = false;
        } else if (w == "ql") {
            m_state.align = Qt::AlignLeft;
        } else if (w == "qr") {
            m_state.align = Qt::AlignRight;
        } else if (w == "qc") {
            m_state.align = Qt::AlignHCenter;
        } else if (w == "qj") {
            m_state.align = Qt::AlignJustify;
        } else if (w == "trowd") {
            m_rowCellX.clear();
            m_rowBorders = false;
        } else if (w == "cellx") {
            m_rowCellX.append(param);
        } else if (w.startsWith("clbrdr") || w == "brdrs") {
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
        return next;
    }

    // Skips the fallback characters that follow a \uN.
    int skipFallback(int i)
    {
        int left = m_state.ucSkip;
        const int n = static_cast<int>(m_in.size());
        while (left > 0 && i < n) {
            const char c = m_in.at(i);
            if (c == '{' || c == '}')
                break;
            if (c == '\\' && i + 1 < n && m_in.at(i + 1) == '\'')
                i += 4;
            else
                ++i;
            --left;
        }
        return i;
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
        flushBytes();
        addText(QString(c));
    }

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
                    m_colors.append(m_pendingColor);
                    m_pendingColor = QColor();
                }
            return;
        }
        if (m_state.dest != GroupState::Dest::Text)
            return;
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
        f.setFontPointSize(m_state.halfPoints / 2.0);
        if (m_fonts.contains(m_state.font))
            f.setFontFamilies(QStringList{m_fonts.value(m_state.font)});
        if (m_state.color > 0 && m_state.color < m_colors.size() && m_colors.at(m_state.color).isValid())
            f.setForeground(m_colors.at(m_state.color));
        m_cursor.insertText(m_text, f);
        m_text.clear();
        applyBlockFormat();
    }

    void finishFontName()
    {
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

    void paragraph()
    {
        if (m_state.inTable)
            enterTableIfNeeded();
        else if (m_table)
            leaveTable();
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
        m_state.inTable = true;
        enterTableIfNeeded();
        m_state.inTable = wasInTable || m_state.inTable;
        ++m_col;
        if (m_col < m_table->columns())
            m_cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }

    void endRow()
    {
        if (m_table)
            m_rowExists = false;
    }

    void leaveTable()
    {
        m_table = nullptr;
        m_cursor.movePosition(QTextCursor::End);
    }

private:
    const QByteArray &m_in;
    QTextDocument &m_doc;
    RtfReader::Options m_options;
    QTextCursor m_cursor;
    GroupState m_state;
    QList<GroupState> m_stack;
    QByteArray m_bytes;
    QString m_text;
    QMap<int, QString> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    QColor m_pendingColor;
    QList<int> m_rowCellX;
    bool m_rowBorders = false;
    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_col = 0;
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
    Parser parser(rtf, doc, options);
    parser.run();
    return true;
}

QString plainText(const QByteArray &rtf)
{
    QTextDocument doc;
    read(rtf, doc);
    return doc.toPlainText();
}

} // namespace RtfReader
