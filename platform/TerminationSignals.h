#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns a request to end the program (SIGTERM, SIGHUP, and SIGINT from Ctrl+C in a terminal)
// into a request to close the main window, as its close box makes one, so that unsaved text gets
// the save question and Cancel keeps the program running. Open dialogs are cancelled first, as
// the close box cannot be reached while they are open. A second signal of the same kind while
// the first is being handled, the question open, ends the program at once, so that a desktop
// that is shutting down can still end it. While a file is being saved no signal ends the program:
// the signals wait, and the window is closed once the save has finished.
//
// The signal handler only writes the signal's number to a pipe; the window is closed from the
// event loop, which watches the pipe.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QWidget& window);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void handle();

    QWidget& m_window;
    QSocketNotifier* m_notifier = nullptr;
};

// Marks a save from start to end, so that termination signals wait for it to finish rather than
// end the program half-way through writing a file.
class SaveInProgress
{
public:
    SaveInProgress();
    ~SaveInProgress();

    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;
};
