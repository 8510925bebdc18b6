/*
 * Answers modal windows from a timer, which keeps firing in a window's own event loop while the
 * code that opened it waits. Steps are queued with then() and used up in order, one for each
 * window that opens. The functions after the class make the usual steps; those that meet a window
 * or button they do not expect record a failure and close the window, so that the waiting code can
 * go on.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

ModalDriver::ModalDriver()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalDriver& ModalDriver::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalDriver::poll()
{
    QWidget* window = QApplication::activeModalWidget();
    // A window already answered may stay up for a while. It is left alone, or it would use up the
    // step meant for the next window.
    if (!window || m_steps.empty() || (m_answered && m_answered == window && window->isVisible()))
        return;
    m_answered = window;
    Step step = std::move(m_steps.front());
    // Taken off the queue before it runs, because a step can open another window, and poll() is
    // then called again before the step returns.
    m_steps.pop_front();
    step(window);
}

ModalDriver::Step clickButton(const QString& text)
{
    return [text](QWidget* window) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString() << " in "
                      << window->metaObject()->className();
        window->close();
    };
}

ModalDriver::Step pressKey(int key)
{
    return [key](QWidget* window) {
        // The key goes to the child that has the focus, as it would for a user, or to the window
        // itself if none has.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

ModalDriver::Step expectMessage(const QString& title, const QString& text, const QString& button)
{
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) {
            ADD_FAILURE() << "expected a message box, got " << window->metaObject()->className();
            window->close();
            return;
        }
        EXPECT_EQ(box->windowTitle().toStdString(), title.toStdString());
        EXPECT_EQ(box->text().toStdString(), text.toStdString());
        clickButton(button)(window);
    };
}

ModalDriver::Step chooseFile(const QString& path)
{
    return [path](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (!dialog) {
            ADD_FAILURE() << "expected a file dialog, got " << window->metaObject()->className();
            window->close();
            return;
        }
        // An empty path stands for cancelling the dialog.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name box, as a user does: selectFile() leaves the box alone while it has
        // the focus, and joins a path in a folder that does not exist to the dialog's folder.
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!nameBox || !list) {
            ADD_FAILURE() << "the file dialog has no name box";
            dialog->reject();
            return;
        }
        // An entry selected in the list would be taken instead of the typed name.
        list->selectionModel()->clear();
        nameBox->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept() behind its base.
    };
}
