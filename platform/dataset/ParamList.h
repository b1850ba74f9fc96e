#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Named command parameters (":name" in SQL). Names match without regard to
// case; order of first assignment is kept. Values are always bound, never
// written into SQL text.
class ParamList
{
public:
    ParamList() = default;
    ParamList(std::initializer_list<std::pair<QString, QVariant>> values);

    // Sets (or adds) the parameter; an invalid QVariant is NULL.
    void setValue(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const; // NULL when absent
    bool contains(const QString &name) const;
    void remove(const QString &name);
    void clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    int count() const { return int(m_items.size()); }
    QStringList names() const;

    bool operator==(const ParamList &other) const;

private:
    int indexOf(const QString &name) const;
    QList<std::pair<QString, QVariant>> m_items;
};
