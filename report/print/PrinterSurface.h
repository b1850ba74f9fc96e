#pragma once

#include "PageSurface.h"

#include <QString>

#include <memory>

class QPrinter;

// Pages on a printer (or a print preview's printer). The printer is either
// the caller's (not owned) or one made for this report (owned).
class PrinterSurface final : public PageSurface
{
public:
    PrinterSurface(QPrinter *printer, const QString &docName, bool landscape);
    PrinterSurface(std::unique_ptr<QPrinter> printer, const QString &docName, bool landscape);
    ~PrinterSurface() override;

    QPaintDevice *device() override;
    int dpi() const override;
    QSize pagePx() const override;

protected:
    bool openDevice(QString *error) override;
    bool startNewPage() override;
    bool closeDevice(QString *error) override;

private:
    std::unique_ptr<QPrinter> m_ownedPrinter;
    QPrinter *m_printer;
    QString m_docName;
    bool m_landscape;
};
