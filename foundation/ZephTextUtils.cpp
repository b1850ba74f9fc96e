#include "ZephTextUtils.h"

#include <cmath>

namespace {

bool isBreakChar(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '&':
    case '+':
    case ',':
    case '-':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>': return true;
    default: return false;
    }
}

void chopTrailingBreaks(QString &t)
{
    while (!t.isEmpty() && isBreakChar(t.back()))
        t.chop(1);
}

// The text part of the justify routines, never longer than Width.
QString fitForJustify(const QString &S, int Width, bool bBreak)
{
    if (S.size() <= Width)
        return S;
    // One character more than fits tells whether the cut falls on a word end.
    QString t = S.left(Width + 1);
    if (bBreak) {
        const QString whole = t;
        if (!isBreakChar(t.at(Width - 1)) && !isBreakChar(t.at(Width))) {
            while (!t.isEmpty() && !isBreakChar(t.back()))
                t.chop(1);
        }
        chopTrailingBreaks(t);
        if (t.isEmpty())
            t = whole;
    }
    if (t.size() > Width) {
        // Reports lay columns side by side: a wider text would push the next
        // column out of line, so the text is cut to the width.
        t.truncate(Width);
        if (bBreak) {
            QString trimmed = t;
            chopTrailingBreaks(trimmed);
            if (!trimmed.isEmpty())
                t = trimmed;
        }
    }
    return t;
}

} // namespace

QString Spaces(int n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString UpperCaseText(const QString &S)
{
    QString out = S;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return out;
}

int LastPos(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty())
        return 0;
    int last = -1;
    int from = 0;
    for (;;) {
        const int at = S.indexOf(SubStr, from);
        if (at < 0)
            break;
        last = at;
        from = at + SubStr.size();
    }
    return last + 1;
}

QString CenterJustify(const QString &S, int Width)
{
    if (Width <= 0)
        return QString();
    const QString t = S.left(Width);
    // nearbyint rounds half to even in the default rounding mode.
    const int front = static_cast<int>(std::nearbyint((Width - t.size()) / 2.0));
    const QString centred = Spaces(front) + t;
    return centred + Spaces(Width - centred.size());
}

QString LeftJustify(const QString &S, int Width, bool bBreak)
{
    if (Width <= 0)
        return QString();
    const QString t = fitForJustify(S, Width, bBreak);
    return t + Spaces(Width - t.size());
}

QString RightJustify(const QString &S, int Width, bool bBreak)
{
    if (Width <= 0)
        return QString();
    const QString t = fitForJustify(S, Width, bBreak);
    return Spaces(Width - t.size()) + t;
}
