/*
 * Turns recorded drawing operations into stable text, one line each, and compares such text with a
 * stored reference file. The small formatters in the unnamed namespace feed dumpOp, which dumpOps
 * calls for each operation while adding the page lines. compareWithGolden either rewrites the
 * reference or compares the strings, and only on a mismatch builds a diff, with the external diff
 * program if it can and with lineDiff otherwise. Changing a formatter changes the dumped text, so
 * the references then have to be rewritten.
 */
#include "testsupport_golden.h"

#include "RecordingSurface.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace Golden {

namespace {

// Enough to see where an output went wrong without flooding the log.
constexpr int kMaxDiffLines = 60;

QString num(double v)
{
    // -0.00 and 0.00 are the same position.
    const QString s = QString::number(v, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

QString point(const QPointF &p)
{
    return QLatin1Char('(') + num(p.x()) + QLatin1Char(',') + num(p.y()) + QLatin1Char(')');
}

QString rect(const QRectF &r)
{
    return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

// Alpha is written only when the colour is not opaque: solid red gives #ff0000, red with alpha 128
// gives #80ff0000.
QString color(const QColor &c)
{
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QString pen(const QPen &p)
{
    if (p.style() == Qt::NoPen)
        return QStringLiteral("pen=none");
    return QStringLiteral("pen=%1/%2").arg(color(p.color()), num(p.widthF()));
}

QString brush(const QBrush &b)
{
    return b.style() == Qt::NoBrush ? QStringLiteral("brush=none")
                                    : QStringLiteral("brush=") + color(b.color());
}

QString font(const QFont &f)
{
    QString s = QStringLiteral("\"%1\" %2pt").arg(f.family(), num(f.pointSizeF()));
    if (f.bold())
        s += QStringLiteral(" bold");
    if (f.italic())
        s += QStringLiteral(" italic");
    if (f.underline())
        s += QStringLiteral(" underline");
    if (f.strikeOut())
        s += QStringLiteral(" strikeout");
    return s;
}

QString points(const QPolygonF &poly)
{
    QStringList out;
    for (const QPointF &p : poly)
        out << point(p);
    return out.join(QLatin1Char(' '));
}

// Keeps each operation on one line. Backslashes are doubled first; done later, that step would
// also double the ones added for quotes and line breaks.
QString quoted(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString dumpOp(const RecordedOp &op)
{
    switch (op.kind) {
    case RecordedOp::Text:
        // All values go into one arg() call, which fills the places in a single pass, so a "%1"
        // inside the drawn text is not taken for a placeholder.
        return QStringLiteral("text %1 base=%2 font=%3 %4 %5")
            .arg(rect(op.rect), point(op.baseline), font(op.font), pen(op.pen), quoted(op.text));
    case RecordedOp::Line: return QStringLiteral("line %1 %2").arg(points(op.points), pen(op.pen));
    case RecordedOp::Rect:
        return QStringLiteral("rect %1 %2 %3").arg(rect(op.rect), pen(op.pen), brush(op.brush));
    case RecordedOp::Polygon:
        return QStringLiteral("polygon %1 %2 %3").arg(points(op.points), pen(op.pen), brush(op.brush));
    case RecordedOp::Polyline: return QStringLiteral("polyline %1 %2").arg(points(op.points), pen(op.pen));
    case RecordedOp::Image:
        // The pixels enter the dump only as a hash of their bytes. qHashBits runs with its default
        // seed of 0, so the key does not change with the per-process hash seed.
        return QStringLiteral("image %1 size=%2x%3 key=%4")
            .arg(rect(op.rect))
            .arg(op.image.width())
            .arg(op.image.height())
            .arg(QString::number(qHashBits(op.image.constBits(), size_t(op.image.sizeInBytes())), 16));
    }
    return QStringLiteral("unknown");
}

// Only the exact value 1 switches to rewriting; any other value, or none, compares.
bool updating()
{
    return qEnvironmentVariable("KORNSTAT_UPDATE_GOLDEN") == QLatin1String("1");
}

QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one empty piece too many: "a\nb\n" gives a, b and an
    // empty string. Just that one is dropped, so a real blank line at the end survives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString limited(const QString &diff)
{
    QStringList lines = linesOf(diff);
    const qsizetype total = lines.size();
    // With 75 lines the first 60 are kept, followed by "... 15 more diff lines".
    if (total > kMaxDiffLines) {
        lines = lines.mid(0, kMaxDiffLines);
        lines << QStringLiteral("... %1 more diff lines").arg(total - kMaxDiffLines);
    }
    return lines.join(QLatin1Char('\n'));
}

// Our own line diff for machines without `diff`: the first differing
// lines with their numbers, and a little context after them.
QString lineDiff(const QString &expected, const QString &actual)
{
    const QStringList a = linesOf(expected);
    const QStringList b = linesOf(actual);
    qsizetype first = 0;
    while (first < a.size() && first < b.size() && a.at(first) == b.at(first))
        ++first;
    QStringList out{QStringLiteral("first difference at line %1 (reference %2 lines, actual %3 lines)")
                        .arg(first + 1)
                        .arg(a.size())
                        .arg(b.size())};
    // Shows at most ten positions and runs on to the end of the longer text, so extra lines at the
    // end of either side are shown.
    for (qsizetype i = first; i < first + 10 && (i < a.size() || i < b.size()); ++i) {
        if (i < a.size() && i < b.size() && a.at(i) == b.at(i)) {
            out << QStringLiteral(" %1: %2").arg(i + 1).arg(a.at(i));
            continue;
        }
        if (i < a.size())
            out << QStringLiteral("-%1: %2").arg(i + 1).arg(a.at(i));
        if (i < b.size())
            out << QStringLiteral("+%1: %2").arg(i + 1).arg(b.at(i));
    }
    return out.join(QLatin1Char('\n'));
}

// Any obstacle (no diff program, no temporary folder, an unwritable file, a failed run) falls back
// to lineDiff, so a mismatch still gets a description.
QString unifiedDiff(const QString &referencePath, const QString &expected, const QString &actual)
{
    const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    QTemporaryDir tmp;
    if (diff.isEmpty() || !tmp.isValid())
        return lineDiff(expected, actual);
    const QString actualPath = tmp.filePath(QFileInfo(referencePath).fileName());
    QFile f(actualPath);
    if (!f.open(QIODevice::WriteOnly))
        return lineDiff(expected, actual);
    f.write(actual.toUtf8());
    // Closing flushes the text to disk before the other process reads it.
    f.close();
    QProcess p;
    p.start(diff, {QStringLiteral("-u"), QStringLiteral("--label"), QStringLiteral("reference"),
                   QStringLiteral("--label"), QStringLiteral("actual"), referencePath, actualPath});
    // diff exits with 1 when it found differences; 0 means none and higher codes mean trouble, so
    // neither has output worth showing here.
    if (!p.waitForFinished(60000) || p.exitCode() != 1)
        return lineDiff(expected, actual);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString folder()
{
    // The test's own source folder is tests/<area>; the references sit
    // beside it in tests/report/golden.
    return QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../report/golden"));
}

QString dumpOps(const RecordingSurface &surface)
{
    QString out;
    QTextStream s(&out);
    int page = -1;
    for (const RecordedOp &op : surface.ops()) {
        // Pages count from 0 in the operations and from 1 in the text. If an operation on page 0
        // is followed by one on page 2, both "page 2" and "page 3" are written, so an empty page
        // in between stays visible.
        while (page < op.page)
            s << "page " << ++page + 1 << '\n';
        s << dumpOp(op) << '\n';
    }
    // Pages after the last operation have nothing to trigger their line above, so they are added
    // here.
    while (page + 1 < surface.pageCount())
        s << "page " << ++page + 1 << '\n';
    return out;
}

Result compareWithGolden(const QString &name, const QString &actual)
{
    const QString path = QDir(folder()).filePath(name);
    // A rewriting run compares nothing and reports a match, so it passes whatever the output was.
    if (updating()) {
        QDir().mkpath(folder());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {false, QStringLiteral("cannot rewrite the reference %1").arg(path)};
        f.write(actual.toUtf8());
        qInfo().noquote() << "golden reference rewritten:" << path;
        return {true, QString()};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {false,
                QStringLiteral("no reference %1; run the test with KORNSTAT_UPDATE_GOLDEN=1 to write it")
                    .arg(path)};
    const QString expected = QString::fromUtf8(f.readAll());
    if (expected == actual)
        return {true, QString()};
    // The first line names the file and the diff starts on the next one; QVERIFY_GOLDEN uses just
    // that first line as its failure text.
    return {false, QStringLiteral("%1 differs from its reference:\n%2")
                       .arg(name, limited(unifiedDiff(path, expected, actual)))};
}

} // namespace Golden
