#include "TApplication.h"
#include "Unit1.h"
#include "version.h"

#include <memory>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.setTitle(QStringLiteral("ヌルカ"));
    const auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    const auto aboutBox = std::make_unique<TAboutBox>();
    AboutBox = aboutBox.get();
    Form1->show();
    return application.exec();
}
