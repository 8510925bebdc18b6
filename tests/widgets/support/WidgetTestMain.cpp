#include "TApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Widget tests run on Qt's offscreen platform unless a display is chosen explicitly. The backups
// that saving in place keeps in the user's state folder go to a folder of the run's own.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir stateFolder;
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder.path()));
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.setTitle(QStringLiteral("ヌルカ"));
    return RUN_ALL_TESTS();
}
