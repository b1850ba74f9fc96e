#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QPdfWriter;
class QSaveFile;

// One paint surface per canvas destination of the report writer: printer
// (PrinterSurface, in report_print), PDF file or stream, bitmap page, or a
// recording for tests. The origin of every surface is the paper's top-left
// corner and its unit is one pixel at dpi(), so the writer's page
// arithmetic is the same on all of them.
class PageSurface
{
public:
    virtual ~PageSurface();

    // Opens the device and the painter; false with a reason on failure.
    bool begin(QString *error);
    // Ends the current page and starts the next one.
    bool newPage();
    // Ends the painter and finishes the device; false when the output is
    // incomplete (a write failed), with the reason.
    bool finish(QString *error);
    bool isActive() const { return m_painter.isActive(); }

    QPainter &painter() { return m_painter; }
    virtual QPaintDevice *device() = 0;
    virtual int dpi() const = 0;
    virtual QSize pagePx() const = 0;

protected:
    virtual bool openDevice(QString *error);
    virtual bool startNewPage() = 0;
    virtual bool closeDevice(QString *error);

    QPainter m_painter;
};

// Document settings of a PDF output.
struct PdfSettings
{
    QString title;
    QString author = QStringLiteral("Zeph Software");
    QString creator;
    int dpi = 96;
    bool landscape = false;
};

// Letter pages into a PDF document written to a device (memory, a caller's
// stream) or to a file that is replaced only when it was written completely.
class PdfSurface final : public PageSurface
{
public:
    // out is not owned; it is opened for writing when it is not open yet.
    PdfSurface(QIODevice *out, const PdfSettings &settings);
    PdfSurface(const QString &filePath, const PdfSettings &settings);
    ~PdfSurface() override;

    QPaintDevice *device() override;
    int dpi() const override { return m_settings.dpi; }
    QSize pagePx() const override;

protected:
    bool openDevice(QString *error) override;
    bool startNewPage() override;
    bool closeDevice(QString *error) override;

private:
    PdfSettings m_settings;
    std::unique_ptr<QSaveFile> m_file;
    QIODevice *m_out = nullptr;
    std::unique_ptr<QPdfWriter> m_writer;
};

// One Letter page in memory. A new page draws over the same image.
class ImageSurface final : public PageSurface
{
public:
    ImageSurface(int dpi, bool landscape);
    ~ImageSurface() override;

    QPaintDevice *device() override { return &m_image; }
    int dpi() const override { return m_dpi; }
    QSize pagePx() const override { return m_image.size(); }
    const QImage &image() const { return m_image; }

protected:
    bool startNewPage() override { return true; }

private:
    int m_dpi;
    QImage m_image;
};
