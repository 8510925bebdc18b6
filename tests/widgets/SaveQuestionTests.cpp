/*
 * Checks what becomes of edited text when New, Open or closing asks whether to save it. Nine
 * answers are crossed with the three commands, giving 27 cases. An answer brings the steps for its
 * dialogs, whether the command then goes on, and which file receives the text, and the test body
 * derives its checks from these. Two further tests cover unmodified text, which is dropped without
 * a question, and a document that already has a file.
 */
#include "DocumentFixture.h"

namespace {

// The save question before New, Open and closing: what each answer does to the text, and to the
// file that Yes writes. Yes counts only when Save wrote the file; otherwise it acts as Cancel.
enum class Command { New, Open, Close };

// One way of answering, independent of the command that asked. The steps come from a function
// because they contain paths in the temporary folder, which does not exist yet when the table is
// initialised. A written file implies goesOn, but not the reverse: No goes on and writes nothing.
struct Answer
{
    // Becomes part of the test's name, so it must be unique and consist of letters and digits.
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
            // The chosen name has no extension, and saving adds one: "memo" ends up as "memo.txt".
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
            // "old.txt" already exists, so the overwrite question follows the file dialog, and the
            // steps must be in that order.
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
            // The folder "missing" is never created, so the file cannot be either. The error names
            // the path with ".txt" already added.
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
    // Gives the overwrite answers a file to meet, with content that shows whether it was left
    // alone.
    writeFile(path(QStringLiteral("old.txt")), oldBytes);
    writeFile(path(QStringLiteral("opened.txt")), sjis("開いた\r\nファイル"));
    const QString edited = QStringLiteral("編集\n済み");
    edit(edited);

    Steps steps = answer.steps(folder);
    // Open shows its own file dialog after the save question, so this step goes last. After an
    // answer that stops the command, the dialog never appears and the step would be left over.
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

    // The edited text as it must be on disk, with its "\n" written as "\r\n". Spelling out the
    // bytes keeps the check independent of the sjis helper.
    const std::string editedBytes = "\x95\xD2\x8F\x57\r\n\x8D\xCF\x82\xDD";
    // The null check must come first, because a string_view must not be made from a null pointer.
    const auto holdsText = [&](const char* file) {
        return answer.written && std::string_view(answer.written) == file;
    };
    // "memo.txt" must not exist at all unless this answer wrote it, whereas "old.txt" is always
    // there and holds either the edited text or its old bytes.
    EXPECT_EQ(contentOf(path(QStringLiteral("memo.txt"))),
        holdsText("memo.txt") ? std::optional(editedBytes) : std::nullopt);
    EXPECT_EQ(
        contentOf(path(QStringLiteral("old.txt"))), holdsText("old.txt") ? editedBytes : oldBytes);
    // A stopped command must leave the text, its modified state and the untitled name as they
    // were, whichever command it was, so one check serves all three.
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
    // Indexed by the enumerator's value, so the order must match Command. Open with YesSaved, for
    // instance, gives "OpenYesSaved".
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
    // Replaces the text of "a.txt", which is unmodified after loading. No step for a save question
    // is supplied, as none may appear.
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
    // Cancel keeps both the edit and the file name, so the next command has to ask the same
    // question again, and one check after the three is enough.
    newDocument({ saveQuestion(file, cancel) });
    open({ saveQuestion(file, cancel) });
    close({ saveQuestion(file, cancel) });
    expectStillEdited(QStringLiteral("y"), file);

    // Yes on a document with a file saves it there without the save dialog.
    newDocument({ saveQuestion(file, yes) });
    // Exactly "y": the old "x" is gone and no line break was added at the end.
    EXPECT_EQ(contentOf(file), "y");
    EXPECT_EQ(text(), QString());
}

} // namespace
