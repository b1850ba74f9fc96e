/*
 * Runs a paint device through a fixed sequence: begin opens the device and then the painter,
 * newPage advances, finish ends the painter and then closes the device. The base class owns the
 * painter and the order, while the subclasses supply the device through openDevice, startNewPage
 * and closeDevice. The PDF surface writes through a QPdfWriter to a borrowed stream or to its own
 * save file; the bitmap surface paints on an image it holds.
 */
#include "PageSurface.h"

#include "PageGeometry.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

PageSurface::~PageSurface() = default;

bool PageSurface::begin(QString *error)
{
    if (!openDevice(error))
        return false;
    if (!m_painter.begin(device())) {
        if (error && error->isEmpty())
            *error = QStringLiteral("the output device could not be started");
        return false;
    }
    return true;
}

bool PageSurface::newPage()
{
    // Before begin or after finish the painter is inactive, so this answers false without touching
    // the device.
    return m_painter.isActive() && startNewPage();
}

bool PageSurface::finish(QString *error)
{
    bool ok = true;
    // The painter has to end first, because closeDevice may destroy the device it paints on.
    if (m_painter.isActive() && !m_painter.end()) {
        ok = false;
        if (error)
            *error = QStringLiteral("the output device could not be finished");
    }
    QString closeError;
    // The device is closed even when the painter failed, and the painter's reason is kept over the
    // closing one.
    if (!closeDevice(&closeError)) {
        ok = false;
        if (error && error->isEmpty())
            *error = closeError;
    }
    return ok;
}

bool PageSurface::openDevice(QString *)
{
    return true;
}

bool PageSurface::closeDevice(QString *)
{
    return true;
}

// ---------------------------------------------------------------- PDF

namespace {

// Title and author are escaped, since a bare ampersand or angle bracket would break the XML
// packet.
QByteArray xmpWithAuthor(const QString &title, const QString &author)
{
    // The document information Qt writes has no author entry; the XMP
    // packet carries it for readers that look there.
    const auto esc = [](const QString &s) { return s.toHtmlEscaped().toUtf8(); };
    return QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
                      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>") +
           esc(title) +
           QByteArray("</rdf:li></rdf:Alt></dc:title>\n"
                      "<dc:creator><rdf:Seq><rdf:li>") +
           esc(author) +
           QByteArray("</rdf:li></rdf:Seq></dc:creator>\n"
                      "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
}

} // namespace

PdfSurface::PdfSurface(QIODevice *out, const PdfSettings &settings) : m_settings(settings), m_out(out)
{}

PdfSurface::PdfSurface(const QString &filePath, const PdfSettings &settings)
    : m_settings(settings), m_file(std::make_unique<QSaveFile>(filePath))
{
    // Both constructors lead to m_out, so openDevice needs one path; a set m_file marks the output
    // as our own file, which closeDevice must commit.
    m_out = m_file.get();
}

// Painter, writer and file are released in the order of their dependence. An output that was never
// finished is dropped by cancelWriting, which has no effect once commit has closed the file.
PdfSurface::~PdfSurface()
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
}

QPaintDevice *PdfSurface::device()
{
    return m_writer.get();
}

QSize PdfSurface::pagePx() const
{
    // Computed from the settings alone, so the size is known before begin.
    return PageMath::letterPx(m_settings.dpi, m_settings.landscape);
}

bool PdfSurface::openDevice(QString *error)
{
    if (!m_out) {
        if (error)
            *error = QStringLiteral("no output stream");
        return false;
    }
    // A stream that is already open is used as it stands, neither reopened nor truncated.
    if (!m_out->isOpen() && !m_out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = m_out->errorString();
        return false;
    }
    if (!m_out->isWritable()) {
        if (error)
            *error = QStringLiteral("the output stream is not writable");
        return false;
    }
    m_writer = std::make_unique<QPdfWriter>(m_out);
    m_writer->setResolution(m_settings.dpi);
    // Empty margins put the origin at the paper's corner, as the page arithmetic expects.
    // Resolution and layout are set before begin starts the painter on this writer.
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                        m_settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(), QPageLayout::Inch));
    m_writer->setTitle(m_settings.title);
    m_writer->setCreator(m_settings.creator);
    m_writer->setDocumentXmpMetadata(xmpWithAuthor(m_settings.title, m_settings.author));
    return true;
}

bool PdfSurface::startNewPage()
{
    return m_writer && m_writer->newPage();
}

bool PdfSurface::closeDevice(QString *error)
{
    // The writer goes before the commit or flush, so nothing can write to the device afterwards.
    m_writer.reset();
    if (m_file) {
        if (!m_file->commit()) {
            if (error)
                *error = m_file->errorString();
            return false;
        }
        return true;
    }
    // A buffered write may fail only when flushed, so a caller's file is flushed here and left
    // open. Devices that are not files, such as a memory buffer, skip this check.
    if (auto *fd = qobject_cast<QFileDevice *>(m_out);
        fd && (!fd->flush() || fd->error() != QFileDevice::NoError)) {
        if (error)
            *error = fd->errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- bitmap

ImageSurface::ImageSurface(int dpi, bool landscape)
    : m_dpi(dpi), m_image(PageMath::letterPx(dpi, landscape), QImage::Format_ARGB32)
{
    // A new QImage holds undefined pixels until it is filled.
    m_image.fill(Qt::white);
    // Point sizes convert with the image's own resolution.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    // At 96 dpi this is 3780 dots per metre, rounded from 3779.5.
    m_image.setDotsPerMeterX(dpm);
    m_image.setDotsPerMeterY(dpm);
}

ImageSurface::~ImageSurface()
{
    // m_image is destroyed before the base class's painter, so painting must end here.
    if (m_painter.isActive())
        m_painter.end();
}
