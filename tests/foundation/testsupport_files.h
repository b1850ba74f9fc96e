#pragma once

// File helpers the settings tests share to lay out program folders.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

namespace TestFiles {

// Writes content to path, replacing what was there; fails the test when it cannot.
inline void touch(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// Leaves path as an existing, empty folder.
inline void emptyFolder(const QString &path)
{
    QDir(path).removeRecursively();
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

} // namespace TestFiles
