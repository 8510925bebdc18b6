#include "DocumentCommands.h"

#include "DocumentFile.h"
#include "DocumentText.h"
#include "Errors.h"
#include "QtText.h"
#include "QuestionDialog.h"
#include "TFileDialogs.h"
#include "TMemo.h"
#include "TextLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nuruka {

namespace {

QString untitled()
{
    return QString::fromUtf8(untitledName);
}

void setName(DocumentParts document, const QString& name)
{
    document.saveDialog.FileName = name;
    document.window.setWindowTitle(QString::fromStdString(captionFor(name.toStdString())));
}

bool hasFile(const DocumentParts& document)
{
    const QString& name = document.saveDialog.FileName;
    return name != untitled() && QFileInfo(name).isFile();
}

// Written to a new file beside the target and renamed over it only when complete, so a failure at
// any point leaves the old file whole. A link is followed and kept.
void writeText(const QString& path, const QString& text)
{
    const std::string bytes = fileFromText(toU16(text));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileCreateError(path.toStdString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size()))
            != static_cast<qint64>(bytes.size())
        || !file.commit())
        throw StreamWriteError();
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileOpenError(path.toStdString());
    // Every byte becomes at least half a UTF-16 unit, so a larger file cannot fit.
    if (file.size() / 2 > maximumTextLength)
        throw TextTooLargeError();
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        throw FileOpenError(path.toStdString());
    QString text = toQString(textFromFile(std::string_view(bytes.constData(), bytes.size())));
    if (text.size() > maximumTextLength)
        throw TextTooLargeError();
    return text;
}

void writeAndName(DocumentParts document, const QString& path)
{
    writeText(path, document.memo.toPlainText());
    setName(document, path);
    document.memo.setModified(false);
}

} // namespace

Saved save(DocumentParts document)
{
    if (!hasFile(document))
        return saveAs(document);
    writeText(document.saveDialog.FileName, document.memo.toPlainText());
    document.memo.setModified(false);
    return Saved::Written;
}

Saved saveAs(DocumentParts document)
{
    // The dialog shows the document's name but must not change it until a file is written.
    const QString name = document.saveDialog.FileName;
    const bool chosen = document.saveDialog.Execute(&document.window);
    const QString path = QString::fromStdString(withTxtExtension(document.saveDialog.FileName.toStdString()));
    document.saveDialog.FileName = name;
    if (!chosen)
        return Saved::NotWritten;
    if (QFileInfo(path).isFile()
        && askQuestion(QString::fromStdString(overwriteQuestion(path.toStdString()))) != Answer::Yes)
        return Saved::NotWritten;
    writeAndName(document, path);
    return Saved::Written;
}

bool confirmDroppingChanges(DocumentParts document)
{
    switch (askQuestion(QString::fromStdString(saveQuestion(document.saveDialog.FileName.toStdString())))) {
    case Answer::Yes:
        return save(document) == Saved::Written;
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void open(DocumentParts document)
{
    if (!document.openDialog.Execute(&document.window))
        return;
    const QString path = document.openDialog.FileName;
    const QString text = readText(path);
    if (text != document.memo.toPlainText())
        document.memo.replaceText(text);
    setName(document, path);
}

void resetName(DocumentParts document)
{
    setName(document, untitled());
}

} // namespace nuruka
