#include "frmPleaseWait.h"

#include "KornstatText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The window is made once and only hidden afterwards; the counter pairs each
// show with one hide.
QPointer<TfrmPleaseWait> g_form;
int g_nesting = 0;
bool g_cursorSet = false; // our wait cursor is on Qt's override stack

QMainWindow *mainWindow()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *main = qobject_cast<QMainWindow *>(widget))
            return main;
    }
    return nullptr;
}

void restoreCursor()
{
    if (g_cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        g_cursorSet = false;
    }
}

void takeDown()
{
    if (g_form)
        g_form->hide();
    restoreCursor();
}

} // namespace

TfrmPleaseWait::TfrmPleaseWait(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // No close button: a wait window closed by the user would leave the
    // nesting above zero and never show again.
    setObjectName(QStringLiteral("frmPleaseWait"));
    setWindowTitle(QStringLiteral(" "));
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(127, 125);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(KornstatText::tr("Please wait..."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(label);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    layout->addWidget(image, 1);
}

void TfrmPleaseWait::closeEvent(QCloseEvent *event)
{
    // Should the window manager close it anyway, start the nesting afresh
    // so the next ShowPleaseWait puts it up again.
    g_nesting = 0;
    restoreCursor();
    QDialog::closeEvent(event);
}

void TfrmPleaseWait::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore(); // Escape would reject (hide) the dialog behind the counter's back
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowPleaseWait()
{
    if (!g_form) {
        QMainWindow *main = mainWindow();
        g_form = new TfrmPleaseWait(main); // owned by the main window when there is one
    }
    if (g_nesting == 0) {
        if (QMainWindow *main = mainWindow()) {
            QFont font = g_form->font();
            font.setPointSizeF(main->font().pointSizeF());
            g_form->setFont(font);
        }
        g_form->show();
        g_form->raise();
        g_form->repaint();
        if (!g_cursorSet) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            g_cursorSet = true;
        }
    }
    ++g_nesting;
}

void HidePleaseWait(bool bForce)
{
    --g_nesting;
    if (bForce || g_nesting < 0)
        g_nesting = 0;
    if (g_nesting == 0)
        takeDown();
}

int pleaseWaitNesting()
{
    return g_nesting;
}

TfrmPleaseWait *pleaseWaitForm()
{
    return g_form;
}
