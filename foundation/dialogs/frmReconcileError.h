#pragma once

#include "ReconcileModel.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmReconcileError;
}
class ClientDataSet;
class QButtonGroup;

// The dialog that shows a row the database refused, field by field, and asks
// what to do with it. One window serves both callers: the client modules'
// flavour (standard window colour, centred on the main window, error code
// in the message) and the service client's (centred on the screen).
class TfrmReconcileError : public QDialog
{
    Q_OBJECT

public:
    TfrmReconcileError(ReconcileError &error, ReconcileModel::Flavour flavour, QWidget *parent = nullptr);
    ~TfrmReconcileError() override;

    ReconcileModel &model() { return m_model; }
    ReconcileAction selectedAction() const;
    void selectAction(ReconcileAction action);
    // Shows the dialog modally and answers the action (Abort unless OK).
    ReconcileAction run();

public Q_SLOTS:
    void DisplayFieldValues();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateDataSetEditText(int row, int column);

    std::unique_ptr<Ui::frmReconcileError> m_ui;
    ReconcileModel m_model;
    QButtonGroup *m_actions = nullptr;
    bool m_filling = false;
};

// The service client's name for the same dialog.
class TReconcileErrorForm : public TfrmReconcileError
{
    Q_OBJECT

public:
    explicit TReconcileErrorForm(ReconcileError &error, QWidget *parent = nullptr);
};

// The client modules' dialog. Takes the please-wait window down first; the
// old driver's "Unspecified error" is repaired without asking (a warning
// says so) and answered with Correct.
ReconcileAction ShowReconcileErrorDialog(ClientDataSet &dataSet, UpdateKind updateKind,
                                         ReconcileError &error);
// The benchmark service client's dialog.
ReconcileAction ShowReconcileError(ClientDataSet &dataSet, UpdateKind updateKind, ReconcileError &error);
