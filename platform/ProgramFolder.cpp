#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

namespace nuruka {

std::filesystem::path programFolder()
{
    return std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

} // namespace nuruka
