#include "ExpectedBytes.h"
#include "FormFixture.h"
#include "ModalDriver.h"
#include "SmallDisk.h"
#include "TextLimits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <random>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QString yes = QStringLiteral("はい(&Y)");
const QString no = QStringLiteral("いいえ(&N)");
const QString cancel = QStringLiteral("キャンセル");
const QString untitled = QStringLiteral("無題");

using Steps = std::vector<ModalDriver::Step>;

ModalDriver::Step saveQuestion(const QString& name, const QString& button)
{
    return expectMessage(QStringLiteral("警告"),
        QStringLiteral("ファイル ") + name
            + QStringLiteral(" の内容は更新されています。\n\n更新を保存しますか？"),
        button);
}

ModalDriver::Step overwriteQuestion(const QString& path, const QString& button)
{
    return expectMessage(QStringLiteral("警告"),
        path + QStringLiteral(" は既に存在します。\n上書きしますか？"), button);
}

ModalDriver::Step errorBox(const QString& message)
{
    return expectMessage(QStringLiteral("ヌルカ"), message, QStringLiteral("OK"));
}

QString cannotCreate(const QString& path)
{
    return QStringLiteral("ファイル ") + path + QStringLiteral(" を作成できません.");
}

// Checks that the save dialog opens showing the given name (in its folder when the name is a
// path), then chooses a file in it.
ModalDriver::Step saveDialogShowing(const QString& shown, const QString& choice)
{
    return [=](QWidget* window) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            const QString selected = dialog->selectedFiles().value(0);
            EXPECT_EQ(QFileInfo(shown).isAbsolute() ? selected.toStdString()
                                                    : QFileInfo(selected).fileName().toStdString(),
                shown.toStdString());
        }
        chooseFile(choice)(window);
    };
}

std::string sjis(const char* utf8)
{
    return expected::sjisOf(utf8);
}

std::optional<std::string> contentOf(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writeFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
}

ino_t inodeOf(const QString& path)
{
    struct stat status
    { };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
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
            if (!driver.done() || !window)
                return;
            const auto* box = qobject_cast<QMessageBox*>(window);
            ADD_FAILURE() << "unexpected " << window->metaObject()->className() << ' '
                          << (box ? box->text().toStdString() : std::string());
            window->close();
        });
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
        form->Memo1->setModified(true);
    }

    std::string caption() const { return form->windowTitle().toStdString(); }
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

    QStringList entries(const QString& subfolder = QString()) const
    {
        return QDir(path(subfolder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir folder;
};

// The save question before New, Open and closing: what each answer does to the text, and to the
// file that Yes writes. Yes counts only when Save wrote the file; otherwise it acts as Cancel.
enum class Command { New, Open, Close };

struct Answer
{
    const char* name;
    // The steps that give the answer, with the test's files "old.txt" (existing) and "memo".
    Steps (*steps)(const QTemporaryDir& folder);
    bool goesOn;
    // The file that ends up holding the text, if any.
    const char* written;
};

const Answer answers[] = {
    { "No", [](const QTemporaryDir&) -> Steps { return { saveQuestion(untitled, no) }; }, true,
        nullptr },
    { "Cancel", [](const QTemporaryDir&) -> Steps { return { saveQuestion(untitled, cancel) }; },
        false, nullptr },
    { "Escape", [](const QTemporaryDir&) -> Steps { return { pressKey(Qt::Key_Escape) }; }, false,
        nullptr },
    { "YesSaved",
        [](const QTemporaryDir& folder) -> Steps {
            return { saveQuestion(untitled, yes), chooseFile(folder.filePath("memo")) };
        },
        true, "memo.txt" },
    { "YesDialogCancelled",
        [](const QTemporaryDir&) -> Steps {
            return { saveQuestion(untitled, yes), chooseFile(QString()) };
        },
        false, nullptr },
    { "YesOverwriteAccepted",
        [](const QTemporaryDir& folder) -> Steps {
            return { saveQuestion(untitled, yes), chooseFile(folder.filePath("old.txt")),
                overwriteQuestion(folder.filePath("old.txt"), yes) };
        },
        true, "old.txt" },
    { "YesOverwriteDeclined",
        [](const QTemporaryDir& folder) -> Steps {
            return { saveQuestion(untitled, yes), chooseFile(folder.filePath("old.txt")),
                overwriteQuestion(folder.filePath("old.txt"), no) };
        },
        false, nullptr },
    { "YesOverwriteCancelled",
        [](const QTemporaryDir& folder) -> Steps {
            return { saveQuestion(untitled, yes), chooseFile(folder.filePath("old.txt")),
                overwriteQuestion(folder.filePath("old.txt"), cancel) };
        },
        false, nullptr },
    { "YesSaveFailed",
        [](const QTemporaryDir& folder) -> Steps {
            return { saveQuestion(untitled, yes), chooseFile(folder.filePath("missing/memo")),
                errorBox(cannotCreate(folder.filePath("missing/memo.txt"))) };
        },
        false, nullptr },
};

class SaveQuestion : public Documents,
                     public testing::WithParamInterface<std::tuple<Command, Answer>>
{ };

TEST_P(SaveQuestion, AnswerDecidesWhetherTheCommandGoesOn)
{
    const auto [command, answer] = GetParam();
    const std::string oldBytes = "old\r\n";
    writeFile(path(QStringLiteral("old.txt")), oldBytes);
    writeFile(path(QStringLiteral("opened.txt")), sjis("開いた\r\nファイル"));
    const QString edited = QStringLiteral("編集\n済み");
    edit(edited);

    Steps steps = answer.steps(folder);
    if (command == Command::Open && answer.goesOn)
        steps.push_back(chooseFile(path(QStringLiteral("opened.txt"))));
    switch (command) {
    case Command::New:
        newDocument(steps);
        break;
    case Command::Open:
        open(steps);
        break;
    case Command::Close:
        close(steps);
        break;
    }

    const std::string editedBytes = "\x95\xD2\x8F\x57\r\n\x8D\xCF\x82\xDD";
    const auto holdsText = [&](const char* file) {
        return answer.written && std::string_view(answer.written) == file;
    };
    EXPECT_EQ(contentOf(path(QStringLiteral("memo.txt"))),
        holdsText("memo.txt") ? std::optional(editedBytes) : std::nullopt);
    EXPECT_EQ(
        contentOf(path(QStringLiteral("old.txt"))), holdsText("old.txt") ? editedBytes : oldBytes);
    if (!answer.goesOn) {
        expectStillEdited(edited, untitled);
        return;
    }
    switch (command) {
    case Command::New:
        EXPECT_EQ(text(), QString());
        EXPECT_FALSE(form->Memo1->modified());
        EXPECT_EQ(name(), "無題");
        EXPECT_EQ(caption(), "無題 - ヌルカ");
        break;
    case Command::Open:
        EXPECT_EQ(text(), QStringLiteral("開いた\nファイル"));
        EXPECT_FALSE(form->Memo1->modified());
        EXPECT_EQ(caption(), captionOf(path(QStringLiteral("opened.txt"))));
        break;
    case Command::Close:
        EXPECT_FALSE(form->isVisible());
        break;
    }
}

std::string questionCaseName(const testing::TestParamInfo<SaveQuestion::ParamType>& info)
{
    const char* commands[] = { "New", "Open", "Close" };
    return std::string(commands[static_cast<int>(std::get<0>(info.param))])
        + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveQuestion,
    testing::Combine(
        testing::Values(Command::New, Command::Open, Command::Close), testing::ValuesIn(answers)),
    questionCaseName);

TEST_F(Documents, UnmodifiedTextIsDroppedWithoutAQuestion)
{
    writeFile(path(QStringLiteral("a.txt")), "a");
    writeFile(path(QStringLiteral("b.txt")), "b");
    openFile(path(QStringLiteral("a.txt")));
    openFile(path(QStringLiteral("b.txt")));
    EXPECT_EQ(text(), QStringLiteral("b"));
    EXPECT_EQ(caption(), captionOf(path(QStringLiteral("b.txt"))));

    newDocument();
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(form->Memo1->modified());
    EXPECT_EQ(name(), "無題");
    EXPECT_EQ(caption(), "無題 - ヌルカ");

    close({});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Documents, SaveQuestionNamesTheOpenedFile)
{
    const QString file = path(QStringLiteral("メモ.txt"));
    writeFile(file, "x");
    openFile(file);
    edit(QStringLiteral("y"));
    newDocument({ saveQuestion(file, cancel) });
    open({ saveQuestion(file, cancel) });
    close({ saveQuestion(file, cancel) });
    expectStillEdited(QStringLiteral("y"), file);

    // Yes on a document with a file saves it there without the save dialog.
    newDocument({ saveQuestion(file, yes) });
    EXPECT_EQ(contentOf(file), "y");
    EXPECT_EQ(text(), QString());
}

TEST_F(Documents, SaveOnAnUntitledDocumentAsksForANameShowingTheDocumentName)
{
    edit(QStringLiteral("a\nb"));
    save({ saveDialogShowing(untitled, path(QStringLiteral("memo"))) });
    const QString file = path(QStringLiteral("memo.txt"));
    EXPECT_EQ(contentOf(file), "a\r\nb");
    EXPECT_FALSE(form->Memo1->modified());
    EXPECT_EQ(name(), file.toStdString());
    EXPECT_EQ(caption(), captionOf(file));

    // From now on the dialog shows the file's name, and Save writes without it.
    edit(QStringLiteral("c"));
    saveAs({ saveDialogShowing(file, QString()) });
    save();
    EXPECT_EQ(contentOf(file), "c");
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(Documents, SaveOnADocumentWhoseFileWasDeletedAsksForAName)
{
    const QString file = path(QStringLiteral("gone.txt"));
    writeFile(file, "x");
    openFile(file);
    QFile::remove(file);
    edit(QStringLiteral("y"));
    save({ saveDialogShowing(file, QString()) });
    expectStillEdited(QStringLiteral("y"), file);

    save({ saveDialogShowing(file, file) });
    EXPECT_EQ(contentOf(file), "y");
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(Documents, SaveWritesTheTextEvenWhenUnmodifiedAndKeepsTheCaption)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, sjis("一\n二"));
    openFile(file);
    writeFile(file, "changed elsewhere");
    ASSERT_FALSE(form->Memo1->modified());
    save();
    EXPECT_EQ(contentOf(file), sjis("一\r\n二"));
    EXPECT_EQ(caption(), captionOf(file));
    EXPECT_EQ(name(), file.toStdString());

    edit(QString());
    save();
    EXPECT_EQ(contentOf(file), "");
    EXPECT_FALSE(form->Memo1->modified());
}

// Save As: the typed name gets ".txt" unless it holds it, the overwrite question comes only for
// an existing file, and only a written file renames the document.
TEST_F(Documents, SaveAs)
{
    struct Case
    {
        const char* typed;
        const char* existing;
        std::optional<QString> overwriteAnswer;
        const char* written;
    };
    const Case cases[] = {
        { "memo", nullptr, std::nullopt, "memo.txt" },
        { "memo", "memo", std::nullopt, "memo.txt" },
        { "memo", "memo.txt", yes, "memo.txt" },
        { "memo.txt", "memo.txt", yes, "memo.txt" },
        { "memo", "memo.txt", no, nullptr },
        { "memo", "memo.txt", cancel, nullptr },
        { "memo.TXT", "memo.TXT", std::nullopt, "memo.TXT.txt" },
        { "a.txt.bak", nullptr, std::nullopt, "a.txt.bak" },
        { "a.txt.bak", "a.txt.bak", no, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " over " << (c.existing ? c.existing : "-"));
        QTemporaryDir caseFolder(path(QStringLiteral("case-XXXXXX")));
        const auto in
            = [&](const char* file) { return caseFolder.filePath(QString::fromUtf8(file)); };
        if (c.existing)
            writeFile(in(c.existing), "old");
        form->Memo1->replaceText(QString());
        edit(QStringLiteral("新"));
        const QString before = form->SaveDialog1->FileName;

        Steps steps { chooseFile(in(c.typed)) };
        if (c.overwriteAnswer)
            steps.push_back(overwriteQuestion(in(c.existing), *c.overwriteAnswer));
        saveAs(steps);

        if (c.existing && (!c.written || in(c.existing) != in(c.written))) {
            EXPECT_EQ(contentOf(in(c.existing)), "old");
        }
        if (c.written) {
            EXPECT_EQ(contentOf(in(c.written)), "\x90\x56");
            EXPECT_FALSE(form->Memo1->modified());
            EXPECT_EQ(name(), in(c.written).toStdString());
            EXPECT_EQ(caption(), captionOf(in(c.written)));
        } else {
            expectStillEdited(QStringLiteral("新"), before);
        }
    }
}

// Denies writing to a file or folder for as long as it lives. Root writes whatever the permission
// bits say, so there the immutable attribute stands in where the file system has it.
class WriteDenied
{
public:
    explicit WriteDenied(const QString& path)
        : m_path(QFile::encodeName(path).toStdString())
    {
        struct stat status
        { };
        if (::stat(m_path.c_str(), &status) != 0)
            return;
        m_mode = status.st_mode & 07777;
        ::chmod(m_path.c_str(), *m_mode & ~0222);
        if (denied())
            return;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~WriteDenied()
    {
        if (m_immutable) {
            const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        if (m_mode)
            ::chmod(m_path.c_str(), *m_mode);
    }
    WriteDenied(const WriteDenied&) = delete;
    WriteDenied& operator=(const WriteDenied&) = delete;

    bool denied() const { return ::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0; }

private:
    std::string m_path;
    std::optional<mode_t> m_mode;
    bool m_immutable = false;
};

// Lowers this process's file size limit for as long as it lives, with the signal that would end
// the process ignored, so a write past the limit fails half-way like a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// A save that fails leaves the old file whole, no stray file beside it, and the document edited
// under its old name, after telling the user exactly why.
class SaveFailures : public Documents
{
protected:
    void SetUp() override
    {
        Documents::SetUp();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("doc"))));
        writeFile(file(), oldBytes);
        openFile(file());
        edit(QStringLiteral("新しい\n内容"));
    }

    // The document's folder holds what it held before: no temporary file is left behind.
    void expectNothingChanged(const QStringList& folderBefore)
    {
        EXPECT_EQ(contentOf(file()), oldBytes);
        EXPECT_EQ(entries(QStringLiteral("doc")), folderBefore);
        expectStillEdited(QStringLiteral("新しい\n内容"), file());
    }

    QString file() const { return path(QStringLiteral("doc/old.txt")); }

    const std::string oldBytes = sjis("古い\r\n内容\r\n");
};

TEST_F(SaveFailures, ReadOnlyFile)
{
    const QStringList before = entries(QStringLiteral("doc"));
    WriteDenied readOnly(file());
    if (!readOnly.denied())
        GTEST_SKIP() << "running as root on a file system without the immutable attribute";
    save({ errorBox(cannotCreate(file())) });
    saveAs({ chooseFile(file()), overwriteQuestion(file(), yes), errorBox(cannotCreate(file())) });
    expectNothingChanged(before);
}

// A folder that takes no new file still lets its files be written: in place, the same file, as
// opening it to create or truncate it would. Only a new file cannot be made there.
TEST_F(SaveFailures, ReadOnlyFolder)
{
    const QStringList before = entries(QStringLiteral("doc"));
    const QString fresh = path(QStringLiteral("doc/fresh.txt"));
    const ino_t inode = inodeOf(file());
    WriteDenied readOnly(path(QStringLiteral("doc")));
    if (!readOnly.denied())
        GTEST_SKIP() << "running as root on a file system without the immutable attribute";
    saveAs({ chooseFile(fresh), errorBox(cannotCreate(fresh)) });
    expectNothingChanged(before);

    save();
    EXPECT_EQ(contentOf(file()), sjis("新しい\r\n内容"));
    EXPECT_EQ(inodeOf(file()), inode);
    EXPECT_EQ(entries(QStringLiteral("doc")), before);
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(SaveFailures, FolderThatDoesNotExist)
{
    const QStringList before = entries(QStringLiteral("doc"));
    const QString missing = path(QStringLiteral("missing/memo"));
    saveAs({ chooseFile(missing), errorBox(cannotCreate(missing + QStringLiteral(".txt"))) });
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
    expectNothingChanged(before);
}

// "memo" becomes "memo.txt", which is a folder: no overwrite question, and the folder stays.
TEST_F(SaveFailures, PathThatIsAFolder)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("doc/memo.txt"))));
    const QStringList before = entries(QStringLiteral("doc"));
    saveAs({ chooseFile(path(QStringLiteral("doc/memo"))),
        errorBox(cannotCreate(path(QStringLiteral("doc/memo.txt")))) });
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("doc/memo.txt"))).isDir());
    EXPECT_EQ(entries(QStringLiteral("doc/memo.txt")), QStringList());
    expectNothingChanged(before);
}

// A write past the file size limit fails like one on a full disk. A text larger than the file's
// write buffer fails while it is written; a smaller one waits in the buffer and fails only when
// the buffer is written out, which must happen before the file is allowed to replace the old one.
TEST_F(SaveFailures, WriteThatFailsHalfWay)
{
    const int limit = 4096;
    for (const int length : { 100000, 8000 }) {
        SCOPED_TRACE(length);
        const QStringList before = entries(QStringLiteral("doc"));
        const QString edited = QStringLiteral("新しい\n内容") + QString(length, u'x');
        edit(edited);
        {
            FileSizeLimit lowered(limit);
            save({ errorBox(QStringLiteral("ストリームへの書き込みエラー.")) });
        }
        EXPECT_EQ(contentOf(file()), oldBytes);
        EXPECT_EQ(entries(QStringLiteral("doc")), before);
        expectStillEdited(edited, file());
    }
}

// What the save dialog chose changes while the overwrite question is open, so Yes meets what is
// there by then. A vanished file is simply written anew; a vanished folder, or a folder in the
// file's place, is reported and leaves the document as it was.
TEST_F(Documents, ChosenFileChangesWhileTheOverwriteQuestionIsOpen)
{
    struct Case
    {
        const char* name;
        void (*change)(const QString& target);
        bool written;
    };
    const Case cases[] = {
        { "file-deleted", [](const QString& target) { QFile::remove(target); }, true },
        { "folder-deleted",
            [](const QString& target) { QDir(QFileInfo(target).path()).removeRecursively(); },
            false },
        { "folder-in-its-place",
            [](const QString& target) {
                QFile::remove(target);
                QDir().mkdir(target);
            },
            false },
    };
    const QString current = path(QStringLiteral("current.txt"));
    const std::string currentBytes = "current\r\n";
    const QString edited = QStringLiteral("新しい\n内容");
    const std::string editedBytes = sjis("新しい\r\n内容");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(current, currentBytes);
        form->Memo1->setModified(false);
        openFile(current);
        edit(edited);
        const QString caseFolder = QString::fromLatin1(c.name);
        const QString target = path(caseFolder + QStringLiteral("/target.txt"));
        ASSERT_TRUE(QDir().mkpath(path(caseFolder)));
        writeFile(target, "old");

        Steps steps { chooseFile(target), [&](QWidget* window) {
                         c.change(target);
                         overwriteQuestion(target, yes)(window);
                     } };
        if (!c.written)
            steps.push_back(errorBox(cannotCreate(target)));
        saveAs(steps);

        EXPECT_EQ(contentOf(current), currentBytes);
        if (c.written) {
            EXPECT_EQ(contentOf(target), editedBytes);
            EXPECT_FALSE(form->Memo1->modified());
            EXPECT_EQ(name(), target.toStdString());
            EXPECT_EQ(caption(), captionOf(target));
            continue;
        }
        expectStillEdited(edited, current);
        EXPECT_FALSE(QFileInfo(target).isFile());
        if (QFileInfo(target).isDir())
            EXPECT_EQ(entries(caseFolder + QStringLiteral("/target.txt")), QStringList());
        else
            EXPECT_FALSE(QFileInfo::exists(path(caseFolder)));

        save();
        EXPECT_EQ(contentOf(current), editedBytes);
        EXPECT_FALSE(form->Memo1->modified());
    }
}

// Takes what is left of a disk, as another program would: every free block in one file, or every
// free inode as empty files. Returns the files made, so that the room can be given back.
QStringList fillBlocks(const QString& folder)
{
    const QString filler = folder + QStringLiteral("/filler");
    const int fd
        = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string chunk(4096, 'f');
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) { }
    if (fd >= 0)
        ::close(fd);
    return { filler };
}

QStringList fillInodes(const QString& folder)
{
    QStringList fillers;
    for (int i = 0; i < 1000; ++i) {
        const QString filler = folder + QStringLiteral("/filler-") + QString::number(i);
        const int fd
            = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            break;
        ::close(fd);
        fillers << filler;
    }
    return fillers;
}

// Saving on a full disk leaves the old file whole and the document edited after telling why, and
// works once there is room again. Without a free block the new bytes cannot be written, whether
// into a new copy of the file or, for a file with a second link, into the file itself, where the
// room is claimed before the first byte. Without a free inode the file is written in place, and
// only a new file cannot be created.
TEST_F(Documents, SaveOnAFullDisk)
{
    struct Case
    {
        const char* name;
        const char* options;
        QStringList (*fill)(const QString& folder);
        bool hardLinked;
        bool noNewFile;
    };
    const Case cases[] = {
        { "no-free-block", "size=64k", fillBlocks, false, false },
        { "no-free-block-linked", "size=64k", fillBlocks, true, false },
        { "no-free-inode", "size=1m,nr_inodes=8", fillInodes, false, true },
    };
    const std::string oldBytes = sjis("古い\r\n内容\r\n");
    const QString edited = QStringLiteral("新しい\n内容") + QString(20000, u'x');
    const std::string editedBytes = sjis("新しい\r\n内容") + std::string(20000, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = QString::fromLatin1(c.name);
        SmallDisk disk(QFile::encodeName(path(caseFolder)).toStdString(), c.options);
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small tmpfs needs root: " << disk.error();
        const QString file = path(caseFolder + QStringLiteral("/old.txt"));
        const QString link = path(caseFolder + QStringLiteral("/link.txt"));
        writeFile(file, oldBytes);
        if (c.hardLinked) {
            ASSERT_EQ(
                ::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()),
                0);
        }
        form->Memo1->setModified(false);
        openFile(file);
        const QStringList fillers = c.fill(path(caseFolder));
        ASSERT_FALSE(fillers.isEmpty());
        const QStringList before = entries(caseFolder);
        edit(edited);

        if (c.noNewFile) {
            const QString fresh = path(caseFolder + QStringLiteral("/fresh.txt"));
            saveAs({ chooseFile(fresh), errorBox(cannotCreate(fresh)) });
            expectStillEdited(edited, file);
            edit(QStringLiteral("新しい\n内容"));
            save();
            EXPECT_EQ(contentOf(file), sjis("新しい\r\n内容"));
            EXPECT_EQ(entries(caseFolder), before);
            EXPECT_FALSE(form->Memo1->modified());
            continue;
        }
        save({ errorBox(QStringLiteral("ストリームへの書き込みエラー.")) });
        EXPECT_EQ(contentOf(file), oldBytes);
        if (c.hardLinked) {
            EXPECT_EQ(contentOf(link), oldBytes);
        }
        EXPECT_EQ(entries(caseFolder), before);
        expectStillEdited(edited, file);

        for (const QString& filler : fillers)
            QFile::remove(filler);
        save();
        EXPECT_EQ(contentOf(file), editedBytes);
        if (c.hardLinked) {
            EXPECT_EQ(contentOf(link), editedBytes);
        }
        EXPECT_FALSE(form->Memo1->modified());
    }
}

// Saving through a symbolic link writes the file it points to and leaves the link a link.
TEST_F(Documents, SaveThroughASymbolicLink)
{
    const QString target = path(QStringLiteral("real/target.txt"));
    const QString link = path(QStringLiteral("links/link.txt"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));

    openFile(link);
    EXPECT_EQ(caption(), captionOf(link));
    edit(QStringLiteral("first"));
    save();
    EXPECT_EQ(contentOf(target), "first");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);

    edit(QStringLiteral("second"));
    saveAs({ chooseFile(link), overwriteQuestion(link, yes) });
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(entries(QStringLiteral("real")), QStringList { QStringLiteral("target.txt") });
    EXPECT_EQ(entries(QStringLiteral("links")), QStringList { QStringLiteral("link.txt") });
    EXPECT_EQ(caption(), captionOf(link));
}

std::map<std::string, std::string> attributesOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t size = ::listxattr(name.constData(), names.data(), names.size());
    for (std::size_t start = 0; size > 0 && start < static_cast<std::size_t>(size);) {
        const std::string attribute(names.c_str() + start);
        start += attribute.size() + 1;
        std::string value(65536, '\0');
        const ssize_t got
            = ::getxattr(name.constData(), attribute.c_str(), value.data(), value.size());
        value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        attributes[attribute] = value;
    }
    return attributes;
}

// Saving through the window keeps what the file was: another user's file with the set-group-id
// bit, an access control list (version 2; owner rw, user 4545 rw, group r, mask rw, others none)
// and an extended attribute keeps them all; a file with a second name stays one file under both.
TEST_F(Documents, SavingKeepsTheFileWhatItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    const std::string accessList = expected::bytesOf({ 2, 0, 0, 0, 1, 0, 6, 0, 0xFF, 0xFF, 0xFF,
        0xFF, 2, 0, 6, 0, 0xC1, 0x11, 0, 0, 4, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 6, 0, 0xFF,
        0xFF, 0xFF, 0xFF, 0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF });
    const QString file = path(QStringLiteral("kept.txt"));
    const QString link = path(QStringLiteral("second-name.txt"));
    writeFile(file, "old");
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(::chown(name.constData(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(name.constData(), 02660), 0);
    if (::setxattr(name.constData(), "user.note", "memo", 4, 0) != 0
        || ::setxattr(
               name.constData(), "system.posix_acl_access", accessList.data(), accessList.size(), 0)
            != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);

    for (const bool linked : { false, true }) {
        SCOPED_TRACE(linked ? "with a second name" : "one name");
        if (linked) {
            ASSERT_EQ(::link(name.constData(), QFile::encodeName(link).constData()), 0);
        }
        struct stat before
        { };
        ::stat(name.constData(), &before);
        const auto attributesBefore = attributesOf(file);
        openFile(file);
        edit(QStringLiteral("新しい"));
        save();
        struct stat after
        { };
        ::stat(name.constData(), &after);
        EXPECT_EQ(contentOf(file), sjis("新しい"));
        EXPECT_EQ(after.st_uid, 4242u);
        EXPECT_EQ(after.st_gid, 4343u);
        EXPECT_EQ(after.st_mode & 07777, 02660u);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(attributesOf(file), attributesBefore);
        EXPECT_EQ(attributesBefore.at("system.posix_acl_access"), accessList);
        if (linked) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(contentOf(link), sjis("新しい"));
        }
    }
}

// Save As onto anything that is not a folder asks first; Yes on what is no regular file reports a
// file that cannot be created and leaves it as it was, without waiting for a FIFO's reader. A path
// longer than the system takes is reported the same way.
TEST_F(Documents, SaveAsOntoWhatIsNoRegularFile)
{
    const QString fifo = path(QStringLiteral("fifo.txt"));
    const QString socketPath = path(QStringLiteral("socket.txt"));
    const QString device = path(QStringLiteral("device.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(
        address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(socketFd);
    const bool withDevice
        = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string deviceError = withDevice ? std::string() : std::strerror(errno);

    edit(QStringLiteral("新"));
    QStringList places { fifo, socketPath };
    if (withDevice)
        places << device;
    for (const QString& place : places) {
        SCOPED_TRACE(place.toStdString());
        const QFileInfo before(place);
        saveAs({ chooseFile(place), overwriteQuestion(place, no) });
        saveAs({ chooseFile(place), overwriteQuestion(place, yes), errorBox(cannotCreate(place)) });
        expectStillEdited(QStringLiteral("新"), untitled);
        const QFileInfo after(place);
        EXPECT_EQ(after.isFile(), false);
        EXPECT_EQ(after.exists(), true);
        struct stat status
        { };
        ::stat(QFile::encodeName(place).constData(), &status);
        EXPECT_FALSE(S_ISREG(status.st_mode));
    }

    // The dialog itself refuses a name longer than a folder takes, but not a path longer than the
    // system takes.
    const QString tooLong = path(QStringLiteral("d/").repeated(2100) + QStringLiteral("memo.txt"));
    saveAs({ chooseFile(tooLong), errorBox(cannotCreate(tooLong)) });
    expectStillEdited(QStringLiteral("新"), untitled);
    if (!withDevice)
        GTEST_SKIP() << "a device node cannot be made here: " << deviceError;
}

TEST_F(Documents, OpenReplacesTheTextAndNamesTheDocument)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, sjis("一\r\n二\n三\r"));
    edit(QStringLiteral("before"));
    open({ saveQuestion(untitled, no), chooseFile(file) });
    EXPECT_EQ(text(), QStringLiteral("一\n二\n三\n"));
    EXPECT_FALSE(form->Memo1->modified());
    EXPECT_EQ(name(), file.toStdString());
    EXPECT_EQ(caption(), captionOf(file));
}

// When the file holds exactly the current text, the text area is left alone: its flag, caret and
// selection stay; only the name changes.
TEST_F(Documents, OpenOfTheSameTextLeavesTheTextAreaAlone)
{
    for (const bool modified : { false, true }) {
        SCOPED_TRACE(modified);
        form->Memo1->replaceText(QStringLiteral("one\ntwo"));
        form->Memo1->setModified(modified);
        form->Memo1->setSelection(1, 5);
        const QString file
            = path(modified ? QStringLiteral("same-modified.txt") : QStringLiteral("same.txt"));
        writeFile(file, "one\r\ntwo");
        if (modified)
            open({ saveQuestion(form->SaveDialog1->FileName, no), chooseFile(file) });
        else
            openFile(file);
        EXPECT_EQ(form->Memo1->modified(), modified);
        EXPECT_EQ(form->Memo1->anchorPosition(), 1);
        EXPECT_EQ(form->Memo1->caretPosition(), 5);
        EXPECT_EQ(caption(), captionOf(file));
    }
}

TEST_F(Documents, OpenThatFailsOrIsCancelledChangesNothing)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, "a");
    openFile(file);
    edit(QStringLiteral("edited"));
    const QString missing = path(QStringLiteral("missing.txt"));
    open({ saveQuestion(file, no), chooseFile(missing),
        errorBox(QStringLiteral("ファイル ") + missing + QStringLiteral(" は開けません.")) });
    expectStillEdited(QStringLiteral("edited"), file);

    // A file too large for the text area is refused before it is read; a sparse one costs no disk.
    const QString large = path(QStringLiteral("large.txt"));
    writeFile(large, "");
    ASSERT_TRUE(QFile::resize(large, 2 * nuruka::maximumTextLength + 2));
    open({ saveQuestion(file, no), chooseFile(large),
        errorBox(QStringLiteral("文字列の大きさが メモ の制限を越えました.")) });
    expectStillEdited(QStringLiteral("edited"), file);

    // Half as large, it passes that test, but one character a byte its text is one past the limit.
    const QString oneByteEach = path(QStringLiteral("one-byte-each.txt"));
    std::string bytes;
    bytes.reserve(nuruka::maximumTextLength + 1);
    while (bytes.size() < nuruka::maximumTextLength)
        bytes += std::string(63, 'x') + '\n';
    writeFile(oneByteEach, bytes + 'x');
    bytes = std::string();
    open({ saveQuestion(file, no), chooseFile(oneByteEach),
        errorBox(QStringLiteral("文字列の大きさが メモ の制限を越えました.")) });
    ASSERT_EQ(form->Memo1->textLength(), 6);
    expectStillEdited(QStringLiteral("edited"), file);

    open({ saveQuestion(file, no), chooseFile(QString()) });
    expectStillEdited(QStringLiteral("edited"), file);
}

// The file dialogs tell what a listed file is by its name and kind alone and never open it, so a
// file whose reading never ends (/proc/kmsg, for root) cannot hang them; a file system watch sees
// every open of a file in the listed folder, by whichever thread. Typing a name makes the dialog
// look the file up at once, on the window's own thread.
TEST_F(Documents, FileDialogsOpenNoListedFile)
{
    const QString listed = path(QStringLiteral("listed"));
    ASSERT_TRUE(QDir().mkpath(listed + QStringLiteral("/folder")));
    writeFile(listed + QStringLiteral("/notes"), "plain words with no name to tell them by\n");
    writeFile(listed + QStringLiteral("/picture.png"), "\x89PNG\r\n\x1A\n");
    writeFile(listed + QStringLiteral("/memo.txt"), "memo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(listed + QStringLiteral("/pipe")).constData(), 0666), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(listed).constData(), IN_OPEN), 0);

    // Looks every entry up as typing its name does, then waits for the model's own thread to
    // have told each entry's kind, and leaves the dialog.
    const auto listAndLeave = [&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        auto* model = window->findChild<QFileSystemModel*>();
        auto* nameBox = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!dialog || !model || !nameBox) {
            ADD_FAILURE() << "no file dialog with a model and a name box";
            window->close();
            return;
        }
        // Every entry shown, not only text files, so that the test can wait for all of them.
        dialog->setDirectory(listed);
        dialog->setNameFilter(QStringLiteral("*"));
        for (const char* name : { "notes", "picture.png", "memo.txt", "pipe" })
            nameBox->setText(listed + u'/' + QString::fromLatin1(name));
        const auto everyKindKnown = [model, listed] {
            for (const char* name : { "folder", "notes", "picture.png", "memo.txt" }) {
                const QModelIndex entry = model->index(listed + u'/' + QString::fromLatin1(name));
                if (model->type(entry).isEmpty()
                    || model->data(entry, Qt::DecorationRole).value<QIcon>().isNull())
                    return false;
            }
            return true;
        };
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, [=, deadline = QDeadlineTimer(20000)] {
            if (!everyKindKnown() && !deadline.hasExpired())
                return;
            EXPECT_TRUE(everyKindKnown()) << "the folder was not listed";
            dialog->reject();
        });
        poll->start(20);
    };
    for (QAction* command : { form->Open1, form->SaveAs1 }) {
        SCOPED_TRACE(command->objectName().toStdString());
        ModalDriver driver;
        driver.then(listAndLeave);
        command->trigger();
        EXPECT_TRUE(driver.done());
    }

    alignas(inotify_event) char events[4096];
    const ssize_t size = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0 && !(event->mask & IN_ISDIR))
            ADD_FAILURE() << "a dialog opened " << event->name;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ::close(watch);
}

// A file is read to its end whatever size the system reports: /proc/version reports none.
TEST_F(Documents, OpenReadsToTheEndOfTheFile)
{
    const QString file = QStringLiteral("/proc/version");
    std::ifstream stream("/proc/version", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(stream), {});
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(QFileInfo(file).size(), 0);
    openFile(file);
    EXPECT_EQ(text().toStdString(), bytes);
    EXPECT_EQ(caption(), captionOf(file));
}

// Any file opened and saved through the window comes back byte for byte, line breaks as CR LF.
TEST_F(Documents, FilesRoundTripThroughTheWindow)
{
    std::mt19937 engine(7321);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string random;
    while (random.size() < 20000)
        random.push_back(static_cast<char>(byte(engine)));
    const std::pair<const char*, std::string> cases[] = {
        { "random bytes", random },
        { "NUL bytes", std::string("a\0b\0\0\r\n\0", 8) },
        { "only NUL", std::string(3, '\0') },
        { "LF only", sjis("一\n二\n\n三\n") },
        { "CR only", sjis("一\r二\r\r三") },
        { "mixed line breaks", sjis("一\r\n二\n三\r四\n\r五\r\r\n") },
        { "code page 932", sjis("ｶﾅ①Ⅰ㈱∵≒￢ＡＢ表示能") },
        { "duplicate codes",
            expected::bytesOf(
                { 0x87, 0x90, 0xED, 0x40, 0xEE, 0xEF, 0xFA, 0x54, 0x87, 0x9A, 0x81, 0xE0 }) },
        { "empty", "" },
    };
    const QString file = path(QStringLiteral("round.txt"));
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeFile(file, bytes);
        openFile(file);
        save();
        EXPECT_EQ(contentOf(file), expected::withCrLf(bytes));
    }
}

// Without a session manager that lets the program interact, the end of the session may not
// wait for an answer: nothing is asked and nothing is written.
TEST_F(Documents, SessionEndWithoutInteractionAsksNothing)
{
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->allowsInteraction());
    edit(QStringLiteral("unsaved"));
    run([manager] { emit qApp->commitDataRequest(*manager); }, {});
    expectStillEdited(QStringLiteral("unsaved"), untitled);
    EXPECT_EQ(entries(), QStringList());
}

} // namespace
