#include "TApplication.h"

#include <gtest/gtest.h>

// Widget tests run on Qt's offscreen platform unless a display is chosen explicitly.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.setTitle(QStringLiteral("ヌルカ"));
    return RUN_ALL_TESTS();
}
