/*
 * Gives each widget test a fresh main window that has the keyboard focus in its text area, and
 * known word lists written before the window is made.
 */
#pragma once

#include "TFileDialogs.h"
#include "TMemo.h"
#include "Unit1.h"
#include "WordListFiles.h"
#include "version.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A shown, active main window with the one-entry lists A / B / C, so every sentence is
// AがAとBでC.
class FormFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        writeWordList("who.dat", "A\r\n");
        writeWordList("where.dat", "B\r\n");
        writeWordList("what.dat", "C\r\n");
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Memo1->setFocus();
    }

    void TearDown() override
    {
        // Cleared first, so that the form is destroyed without unsaved changes, whatever the test
        // typed.
        form->Memo1->setModified(false);
        form.reset();
    }

    QString text() const { return form->Memo1->toPlainText(); }

    static inline const QString sentence = QStringLiteral("AがAとBでC");

    std::unique_ptr<TForm1> form;
};
