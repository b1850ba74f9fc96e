/*
 * Keeps a numbered series of interim PDF files in a private temporary folder, with the pages
 * stored for them by path. next and previous move the current name, chooseInput selects the stored
 * pages to read, and finish copies the current file to its final name and removes the folder.
 */
#include "PdfFileSeries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

PdfFileSeries::PdfFileSeries(const QString &tempRoot, const QString &finalName)
    : m_dir(std::make_unique<QTemporaryDir>(QDir(tempRoot).filePath(QStringLiteral("zephpdf-XXXXXX")))),
      m_finalName(finalName)
{}

QString PdfFileSeries::nameFor(int n) const
{
    return m_dir->filePath(QStringLiteral("pdf%1.TMP").arg(n));
}

QString PdfFileSeries::next()
{
    const QString name = nameFor(m_counter);
    // After previous a number comes round again: two calls of next give pdf0 and pdf1, previous
    // returns to pdf0, and the following next reuses pdf1. Its old file and pages must go first.
    QFile::remove(name); // only ever one of ours: the folder is private
    m_pages.remove(name);
    m_interimName = name;
    ++m_counter;
    return name;
}

QString PdfFileSeries::previous()
{
    // With fewer than two files handed out there is nothing to step back to, so the series starts
    // over.
    if (m_counter < 2) {
        m_counter = 0;
        m_interimName.clear();
        return {};
    }
    m_counter -= 2;
    const QString name = nameFor(m_counter);
    ++m_counter;
    m_interimName = name;
    return name;
}

bool PdfFileSeries::isInterim(const QString &path) const
{
    return isValid() && QFileInfo(path).absolutePath() == QFileInfo(m_dir->path()).absoluteFilePath();
}

bool PdfFileSeries::chooseInput(const QString &sourceFileName)
{
    m_inputName.clear();
    if (!m_interimName.isEmpty()) {
        if (m_pages.contains(m_interimName) && QFile::exists(m_interimName))
            m_inputName = m_interimName;
        return true;
    }
    // False is answered only here: no interim file is current and the existing source lies outside
    // the private folder.
    if (!sourceFileName.isEmpty() && QFile::exists(sourceFileName))
        return isInterim(sourceFileName);
    return true;
}

const PdfFileSeries::Pages *PdfFileSeries::inputPages() const
{
    auto it = m_pages.constFind(m_inputName);
    // The pointer leads into m_pages, so do not keep it across calls that change the map.
    return it == m_pages.constEnd() ? nullptr : &*it;
}

void PdfFileSeries::storePages(const QString &interimPath, Pages pages)
{
    m_pages.insert(interimPath, std::move(pages));
    // The input choice is dropped, so chooseInput must run again before the stored pages can be
    // read.
    m_inputName.clear();
}

bool PdfFileSeries::finish(QString *error)
{
    if (m_interimName.isEmpty() || !QFile::exists(m_interimName)) {
        if (error)
            *error = QStringLiteral("no interim file was written");
        return false;
    }
    QFile in(m_interimName);
    // QSaveFile leaves an existing final file untouched until commit succeeds.
    QSaveFile out(m_finalName);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 ||
        !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // Closed before the folder is removed, as Windows does not delete a file that is open.
    in.close();
    m_pages.clear();
    m_interimName.clear();
    // m_dir is null from here on, so next must not be called after a successful finish.
    m_dir.reset(); // removes the private folder and only what it holds
    return true;
}
