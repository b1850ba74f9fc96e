#pragma once

#include <QDialog>

class QLabel;

// The small "Please wait..." window that long operations show and hide in
// nested fashion: the first ShowPleaseWait puts it up with the wait cursor,
// the matching last HidePleaseWait takes both down.
class TfrmPleaseWait : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPleaseWait(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

void ShowPleaseWait();
// One level down; bForce takes the window down whatever the nesting.
void HidePleaseWait(bool bForce);

// The nesting depth and the window (nullptr before first use), for callers
// that need to know and for tests.
int pleaseWaitNesting();
TfrmPleaseWait *pleaseWaitForm();
