#pragma once

#include "CalcEngine.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class frmCalc2006;
}
class CalculatorWidget;
class QListWidget;

// The desk calculator with its paper tape. Each operation writes a line of
// the number right-aligned and the operation character; "Paste" puts the
// displayed value on the clipboard, closes the calculator and pastes into
// the field that had the focus before it opened.
class TfrmCalc2006 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCalc2006(QWidget *parent = nullptr);
    ~TfrmCalc2006() override;

    // "<sInput right-aligned in m_width characters> <sFunction>".
    QString FormatCalcStr(const QString &sInput, QChar sFunction) const;
    void ClearPaper();

    CalculatorWidget *calculator() const;
    QListWidget *paper() const;
    int tapeWidth() const { return m_width; }
    // Where Paste sends the value; by default the widget that had the focus
    // when the calculator was shown.
    void setPasteTarget(QWidget *target) { m_pasteTarget = target; }

public Q_SLOTS:
    void clsCalcButtonPressed(CalcEngine::Button button);
    void btnPasteClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPaperLine(const QString &line);
    void updatePasteButton();

    std::unique_ptr<Ui::frmCalc2006> m_ui;
    QString m_entry;
    int m_width = 1;
    QChar m_pasteChar;
    QPointer<QWidget> m_pasteTarget;
};
