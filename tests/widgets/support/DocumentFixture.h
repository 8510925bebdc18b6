/*
 * Lets a test work through whole file commands and compare what they leave on disk, in the caption
 * and in the text area. A test lists the expected windows as steps, such as a save question
 * followed by a file choice, and hands them to a command method of Documents. That method goes
 * through run(), which answers the windows in order and fails on a missing or an extra one. The
 * free functions build those steps and read or write files byte for byte.
 */
#pragma once

#include "ExpectedBytes.h"
#include "FormFixture.h"
#include "ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The main window with a folder of its own for the documents a test opens and saves, the answers
// and messages of the file commands' windows, and the commands run while a driver answers them.

inline const QString yes = QStringLiteral("はい(&Y)");
inline const QString no = QStringLiteral("いいえ(&N)");
inline const QString cancel = QStringLiteral("キャンセル");
inline const QString untitled = QStringLiteral("無題");

using Steps = std::vector<ModalDriver::Step>;

// The name is the one the message shows, and the button text must match in full, with its
// mnemonic, as in the constants above.
inline ModalDriver::Step saveQuestion(const QString& name, const QString& button)
{
    return expectMessage(QStringLiteral("警告"),
        QStringLiteral("ファイル ") + name
            + QStringLiteral(" の内容は更新されています。\n\n更新を保存しますか？"),
        button);
}

inline ModalDriver::Step overwriteQuestion(const QString& path, const QString& button)
{
    return expectMessage(QStringLiteral("警告"),
        path + QStringLiteral(" は既に存在します。\n上書きしますか？"), button);
}

inline ModalDriver::Step errorBox(const QString& message)
{
    return expectMessage(QStringLiteral("ヌルカ"), message, QStringLiteral("OK"));
}

inline QString cannotCreate(const QString& path)
{
    return QStringLiteral("ファイル ") + path + QStringLiteral(" を作成できません.");
}

inline std::string sjis(const char* utf8)
{
    return expected::sjisOf(utf8);
}

// No value means that there is no regular file or that it cannot be opened, which keeps a missing
// file apart from an empty one, whose value is an empty string.
inline std::optional<std::string> contentOf(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The size is passed along so that NUL bytes in the file do not cut the string short.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline void writeFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    // A failed assertion leaves only this function, so the test that called it goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
}

class Documents : public FormFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        FormFixture::SetUp();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Runs a command while the driver answers the windows it opens in order. A window that no
    // step expects fails the test and is closed, so a wrong flow cannot hang the run.
    void run(const std::function<void()>& command, const Steps& steps)
    {
        ModalDriver driver;
        for (const ModalDriver::Step& step : steps)
            driver.then(step);
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&driver] {
            QWidget* window = QApplication::activeModalWidget();
            // As long as steps are left, an open window belongs to the driver. Once they are used
            // up, a modal window still open is one too many.
            if (!driver.done() || !window)
                return;
            const auto* box = qobject_cast<QMessageBox*>(window);
            ADD_FAILURE() << "unexpected " << window->metaObject()->className() << ' '
                          << (box ? box->text().toStdString() : std::string());
            window->close();
        });
        // Started before the command, because the command may not return while a modal window is
        // open; the timer fires in that window's event loop.
        watchdog.start(50);
        command();
        EXPECT_TRUE(driver.done()) << "a window that was expected did not open";
    }

    void newDocument(const Steps& steps = {})
    {
        run([this] { form->New1->trigger(); }, steps);
    }
    void open(const Steps& steps)
    {
        run([this] { form->Open1->trigger(); }, steps);
    }
    void save(const Steps& steps = {})
    {
        run([this] { form->Save1->trigger(); }, steps);
    }
    void saveAs(const Steps& steps)
    {
        run([this] { form->SaveAs1->trigger(); }, steps);
    }
    void close(const Steps& steps)
    {
        run([this] { form->Exit1->trigger(); }, steps);
    }

    void openFile(const QString& file) { open({ chooseFile(file) }); }

    void edit(const QString& content)
    {
        form->Memo1->replaceText(content);
        // Set explicitly, so that the document counts as edited whatever replacing the text does
        // to the flag.
        form->Memo1->setModified(true);
    }

    std::string caption() const { return form->windowTitle().toStdString(); }
    // The document's name is read from the save dialog's FileName, the place where this fixture
    // expects the form to keep it.
    std::string name() const { return form->SaveDialog1->FileName.toStdString(); }
    static std::string captionOf(const QString& name)
    {
        return (name + QStringLiteral(" - ヌルカ")).toStdString();
    }

    // The document is still the edited, unsaved one under the given name.
    void expectStillEdited(const QString& content, const QString& documentName)
    {
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(text().toStdString(), content.toStdString());
        EXPECT_TRUE(form->Memo1->modified());
        EXPECT_EQ(name(), documentName.toStdString());
        EXPECT_EQ(caption(), captionOf(documentName));
    }

    // Hidden entries are listed too, so that a stray file left by a save shows up.
    QStringList entries(const QString& subfolder = QString()) const
    {
        return QDir(path(subfolder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Deleted with its contents when the fixture object goes, after TearDown() has already
    // destroyed the form.
    QTemporaryDir folder;
};
