/*
 * Keeps recently used file names in memory, newest first, and mirrors them to the user's store as
 * one newline-joined text; add saves before it emits changed, while load replaces the list and
 * then emits.
 */
#include "MruList.h"

#include "UserStore.h"

#include <QRegularExpression>

MruList::MruList(QString keyPath, QObject *parent) : QObject(parent), m_keyPath(std::move(keyPath))
{}

void MruList::add(const QString &fileName)
{
    if (fileName.trimmed().isEmpty() || fileName.contains(QLatin1Char('\n')) ||
        fileName.contains(QLatin1Char('\r')))
        return;
    // File names on Linux differ by letter case; an entry is the same file
    // only when it is spelled the same.
    m_items.removeAll(fileName);
    // With a, b, c, d, e listed, adding c gives c, a, b, d, e: the old entry is already out, so
    // nothing falls off at the limit.
    m_items.prepend(fileName);
    while (m_items.size() > kMaxItems)
        m_items.removeLast();
    save();
    Q_EMIT changed();
}

void MruList::load()
{
    const QString text = UserStore(m_keyPath).readString(valueName());
    QStringList items;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty() && !items.contains(line) && items.size() < kMaxItems)
            items.append(line);
    }
    m_items = items;
    Q_EMIT changed();
}

bool MruList::save() const
{
    return UserStore(m_keyPath).writeString(valueName(), m_items.join(QLatin1Char('\n')));
}
