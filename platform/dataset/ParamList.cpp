/*
 * Keeps parameters as a list of name and value pairs searched from the front, with indexOf()
 * deciding for every lookup what counts as the same name.
 */
#include "ParamList.h"

ParamList::ParamList(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto &v : values)
        setValue(v.first, v.second);
}

// One leading colon is ignored, so :Id, id and ID all find the same entry.
int ParamList::indexOf(const QString &name) const
{
    QStringView n(name);
    if (n.startsWith(u':'))
        n = n.mid(1);
    for (int i = 0; i < m_items.size(); ++i)
        if (QStringView(m_items[i].first).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An existing entry keeps its place and the spelling it was first given; only its value changes.
void ParamList::setValue(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({name.startsWith(u':') ? name.mid(1) : name, value});
}

QVariant ParamList::value(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_items[i].second : QVariant();
}

bool ParamList::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

void ParamList::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_items.removeAt(i);
}

QStringList ParamList::names() const
{
    QStringList out;
    for (const auto &item : m_items)
        out << item.first;
    return out;
}

// Unlike a lookup, this takes the order of the entries and the case of their names into account.
bool ParamList::operator==(const ParamList &other) const
{
    return m_items == other.m_items;
}
