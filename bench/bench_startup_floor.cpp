// The floor of the start-up benchmark: a minimal Qt Widgets program that pays
// what any real main window pays (a menu bar, a toolbar, a label), started as
// a whole process by bench_startup. It says "painted" on stdout once the
// window has drawn itself, then ends.
#include "bench_first_paint.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchFirstPaint::Watcher watcher;
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction *open = file->addAction(QStringLiteral("&Open..."));
    file->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Main"));
    toolbar->addAction(open);
    window.setCentralWidget(new QLabel(QStringLiteral("A minimal main window")));
    window.showMaximized();
    return watcher.waitPainted() ? 0 : 1;
}
