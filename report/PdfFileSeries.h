#pragma once

#include "RecordingSurface.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The state of one PDF file series: several runs of the writer joined into
// one file through numbered interim files. Interim files live in a private
// folder with an unpredictable name inside the temporary folder, and only
// the files this series made are ever deleted.
//
// Qt's PDF writer cannot append pages to an existing PDF, so every run of a
// series is recorded page by page; a run whose input is an earlier interim
// file replays that file's pages before its own.
class PdfFileSeries
{
public:
    using Pages = QList<QList<RecordedOp>>;

    // tempRoot: the folder the private series folder is made in.
    PdfFileSeries(const QString &tempRoot, const QString &finalName);

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString finalName() const { return m_finalName; }
    QString interimName() const { return m_interimName; }
    int counter() const { return m_counter; }

    QString next();
    QString previous();
    // Whether path is one of this series' interim files.
    bool isInterim(const QString &path) const;

    // The input of the next run: an earlier interim file of this series, or
    // nothing. Answers false when the caller named a file this series did
    // not make (its pages cannot be appended).
    bool chooseInput(const QString &sourceFileName);
    const Pages *inputPages() const;
    void storePages(const QString &interimPath, Pages pages);

    // Copies the last interim file over the final one, then removes the
    // series' own files. False with a reason when there is nothing to copy
    // or the copy failed (the interim files are kept then).
    bool finish(QString *error);

private:
    QString nameFor(int n) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_finalName;
    QString m_interimName;
    QString m_inputName;
    int m_counter = 0;
    QHash<QString, Pages> m_pages;
};
