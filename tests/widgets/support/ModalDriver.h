#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// Answers the program's modal windows from a timer, the way a user would, one step for each window
// in the order they open. Tests queue steps before the command that opens the windows.
class ModalDriver
{
public:
    using Step = std::function<void(QWidget* window)>;

    ModalDriver();

    ModalDriver& then(Step step);
    // True once every queued step has run.
    bool done() const { return m_steps.empty(); }

private:
    void poll();

    QTimer m_timer;
    std::deque<Step> m_steps;
    QPointer<QWidget> m_answered;
};

// Common steps.
ModalDriver::Step clickButton(const QString& text);
ModalDriver::Step pressKey(int key);
// Checks the message box's title and text, then presses its button with the given text.
ModalDriver::Step expectMessage(const QString& title, const QString& text, const QString& button);
// Chooses a path in a file dialog; an empty path cancels it.
ModalDriver::Step chooseFile(const QString& path);
