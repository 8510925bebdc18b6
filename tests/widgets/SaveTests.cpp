/*
 * Checks Save and Save As on the form from the name offered in the dialog to the bytes left on
 * disk. Each test puts text in the memo, runs a save with the dialog steps it should meet, then
 * compares the file, the modified flag, the document name and, in most tests, the caption. Memo
 * text holds LF line breaks and Japanese characters, while expected files hold CR LF and Shift_JIS
 * bytes.
 */
#include "DocumentFixture.h"

#include <QFileDialog>
#include <random>

namespace {

// Checks that the save dialog opens showing the given name (in its folder when the name is a
// path), then chooses a file in it.
ModalDriver::Step saveDialogShowing(const QString& shown, const QString& choice)
{
    // The captures are copies, since the step runs later, when the strings passed by reference may
    // be gone.
    return [=](QWidget* window) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            // With nothing selected, value(0) gives an empty string, so the comparison below fails
            // instead of reading past the list.
            const QString selected = dialog->selectedFiles().value(0);
            EXPECT_EQ(QFileInfo(shown).isAbsolute() ? selected.toStdString()
                                                    : QFileInfo(selected).fileName().toStdString(),
                shown.toStdString());
        }
        chooseFile(choice)(window);
    };
}

TEST_F(Documents, SaveOnAnUntitledDocumentAsksForANameShowingTheDocumentName)
{
    edit(QStringLiteral("a\nb"));
    save({ saveDialogShowing(untitled, path(QStringLiteral("memo"))) });
    const QString file = path(QStringLiteral("memo.txt"));
    // The memo's LF is written as CR LF, so three characters become four bytes.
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
    // The document keeps its name while its file is gone, so Save has to ask instead of silently
    // creating the file again.
    QFile::remove(file);
    edit(QStringLiteral("y"));
    save({ saveDialogShowing(file, QString()) });
    expectStillEdited(QStringLiteral("y"), file);

    // Choosing the deleted file's own path needs no overwrite step, because nothing exists there.
    save({ saveDialogShowing(file, file) });
    EXPECT_EQ(contentOf(file), "y");
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(Documents, SaveWritesTheTextEvenWhenUnmodifiedAndKeepsTheCaption)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, sjis("一\n二"));
    openFile(file);
    // If Save skipped unmodified text, these bytes would still be in the file at the check below.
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
    // A null existing means the folder starts empty, no overwriteAnswer means no question is
    // expected, and a null written means the save must be given up.
    struct Case
    {
        const char* typed;
        const char* existing;
        std::optional<QString> overwriteAnswer;
        const char* written;
    };
    // The match on ".txt" is case-sensitive and may fall anywhere in the name: "memo.TXT" becomes
    // "memo.TXT.txt", but "a.txt.bak" stays as typed.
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
        // A new folder for each case keeps files of earlier cases from causing an overwrite
        // question.
        QTemporaryDir caseFolder(path(QStringLiteral("case-XXXXXX")));
        const auto in
            = [&](const char* file) { return caseFolder.filePath(QString::fromUtf8(file)); };
        if (c.existing)
            writeFile(in(c.existing), "old");
        form->Memo1->replaceText(QString());
        edit(QStringLiteral("新"));
        // Read afresh each time, because a case that wrote its file has renamed the document for
        // the next one.
        const QString before = form->SaveDialog1->FileName;

        Steps steps { chooseFile(in(c.typed)) };
        // The question is about the completed name: typing "memo" over "memo.txt" asks about
        // "memo.txt".
        if (c.overwriteAnswer)
            steps.push_back(overwriteQuestion(in(c.existing), *c.overwriteAnswer));
        saveAs(steps);

        // An existing file that is not the target must stay untouched, such as "memo" when
        // "memo.txt" is written.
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

// Any file opened and saved through the window comes back byte for byte, line breaks as CR LF.
TEST_F(Documents, FilesRoundTripThroughTheWindow)
{
    // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
    std::mt19937 engine(7321);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string random;
    while (random.size() < 20000)
        random.push_back(static_cast<char>(byte(engine)));
    // The explicit length 8 keeps the embedded NULs, which would otherwise end the string after
    // "a".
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

} // namespace
