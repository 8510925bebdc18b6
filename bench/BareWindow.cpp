#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>

// The yardstick for start-up: the least Qt window with a text area, a menu bar and a status bar.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare Qt window"));
    window.setCentralWidget(new QPlainTextEdit(&window));
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.setStatusBar(new QStatusBar(&window));
    window.resize(623, 420);
    window.show();
    return application.exec();
}
