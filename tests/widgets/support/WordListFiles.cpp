/*
 * Keeps word lists as files in a data folder beside the executable, with every function taking its
 * path from the same helper.
 */
#include "WordListFiles.h"

#include "ExpectedBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString wordListPath(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/")
        + QString::fromLatin1(name);
}

void writeWordListBytes(const char* name, const std::string& bytes)
{
    // Opening a file for writing does not create its folder, so that comes first.
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    QFile file(wordListPath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void writeWordList(const char* name, const std::string& utf8Content)
{
    writeWordListBytes(name, expected::sjisOf(utf8Content));
}

void removeWordList(const char* name)
{
    // The result is ignored, so removing an absent list does nothing.
    QFile::remove(wordListPath(name));
}
