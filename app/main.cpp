#include "TApplication.h"
#include "TerminationSignals.h"
#include "Unit1.h"
#include "WindowIcon.h"

#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <thread>

int main(int argc, char* argv[])
{
    if (TApplication::desktopIsMissing()) {
        // In English: without a desktop this is often a text console, which cannot show Japanese.
        std::fputs("nuruka needs a graphical desktop (X11 or Wayland), but neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set.\n",
            stderr);
        return 1;
    }
    // The font configuration is read on another processor while the application object starts
    // and connects to the display, instead of after, when the window's first text would wait for
    // it. Fontconfig is safe to start from any thread, and Qt finds it started when it asks.
    std::jthread readFontConfiguration([] { FcInit(); });
    TApplication application(argc, argv);
    readFontConfiguration.join();
    application.setTitle(QStringLiteral("ヌルカ"));
    application.setWindowIcon(windowIcon());
    const auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    const TerminationSignals closingSignals(*Form1);
    Form1->show();
    return application.exec();
}
