#include "TApplication.h"
#include "TerminationSignals.h"
#include "Unit1.h"

#include <QIcon>
#include <cstdio>
#include <memory>

namespace {

// The program's icon, drawn simpler at the small sizes, for every window it opens.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : { 16, 22, 24, 32, 48, 64, 128 })
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    if (TApplication::desktopIsMissing()) {
        // In English: without a desktop this is often a text console, which cannot show Japanese.
        std::fputs("nuruka needs a graphical desktop (X11 or Wayland), but neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set.\n",
            stderr);
        return 1;
    }
    TApplication application(argc, argv);
    application.setTitle(QStringLiteral("ヌルカ"));
    application.setWindowIcon(programIcon());
    const auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    const TerminationSignals closingSignals(*Form1);
    Form1->show();
    return application.exec();
}
