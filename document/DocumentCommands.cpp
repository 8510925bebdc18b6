#include "DocumentCommands.h"

#include "DocumentStorage.h"
#include "DocumentText.h"
#include "QuestionDialog.h"
#include "TFileDialogs.h"
#include "TMemo.h"
#include "WindowCaption.h"

#include <QFileInfo>

namespace nuruka {

namespace {

QString untitled()
{
    return QString::fromUtf8(untitledName);
}

void setName(DocumentParts document, const QString& name)
{
    document.saveDialog.FileName = name;
    setCaption(document.window, QString::fromStdString(captionFor(name.toStdString())));
}

bool hasFile(const DocumentParts& document)
{
    const QString& name = document.saveDialog.FileName;
    return name != untitled() && QFileInfo(name).isFile();
}

// The text area's own text, written without a copy: Save holds no more than a piece of the file's
// bytes beside it.
std::u16string_view textOf(const TMemo& memo)
{
    return memo.document().buffer().text();
}

// Whatever lies at the path but a folder is replaced only when the user agrees, even a FIFO or a
// device, which Yes then reports as a file that cannot be created.
bool isOccupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

Saved save(DocumentParts document)
{
    if (!hasFile(document))
        return saveAs(document);
    storeDocument(document.saveDialog.FileName, textOf(document.memo));
    document.memo.setModified(false);
    return Saved::Written;
}

Saved saveAs(DocumentParts document)
{
    // The dialog shows the document's name but must not change it until a file is written.
    const QString name = document.saveDialog.FileName;
    const bool chosen = document.saveDialog.Execute(&document.window);
    const QString path
        = QString::fromStdString(withTxtExtension(document.saveDialog.FileName.toStdString()));
    document.saveDialog.FileName = name;
    if (!chosen)
        return Saved::NotWritten;
    if (isOccupied(path)
        && askQuestion(QString::fromStdString(overwriteQuestion(path.toStdString())))
            != Answer::Yes)
        return Saved::NotWritten;
    storeDocument(path, textOf(document.memo));
    setName(document, path);
    document.memo.setModified(false);
    return Saved::Written;
}

bool confirmDroppingChanges(DocumentParts document)
{
    if (!document.memo.modified())
        return true;
    switch (askQuestion(
        QString::fromStdString(saveQuestion(document.saveDialog.FileName.toStdString())))) {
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
    TextBuffer text = loadDocument(path);
    if (!document.memo.holds(text))
        document.memo.replaceText(std::move(text));
    setName(document, path);
}

void resetName(DocumentParts document)
{
    setName(document, untitled());
}

} // namespace nuruka
