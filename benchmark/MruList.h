#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The recently-used farm files of the File menu: at most five entries,
// newest on top, no entry twice. The list is kept in the user's own store
// (the benchmark program's key), group "TfrmMainApp", value
// "mruFileList.Items", one entry per line, so it survives between runs.
class MruList : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 5;

    // keyPath: the user-store key, e.g. "Software\\Zeph\\myKornstat".
    explicit MruList(QString keyPath, QObject *parent = nullptr);

    const QStringList &items() const { return m_items; }
    // Puts fileName on top (moving it there when it is listed already) and
    // drops the oldest entry beyond five; saves. A name that cannot be
    // stored as one line (empty, or holding a line break) is not added.
    void add(const QString &fileName);
    // Reads the stored list (missing or blank lines are skipped, the rest cut to five).
    void load();
    bool save() const;

    // The benchmark program's key in the user's store.
    static QString programKeyPath() { return QStringLiteral("Software\\Zeph\\myKornstat"); }
    // The value that holds the list.
    static QString valueName() { return QStringLiteral("TfrmMainApp/mruFileList.Items"); }

Q_SIGNALS:
    void changed();

private:
    QString m_keyPath;
    QStringList m_items;
};
