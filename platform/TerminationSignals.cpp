#include "TerminationSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> closingSignals { SIGTERM, SIGHUP, SIGINT };

int wakeUp[2] = { -1, -1 };
// Set by the handler when a signal arrives, cleared once the window has handled it.
volatile std::sig_atomic_t beingHandled[NSIG] {};
volatile std::sig_atomic_t saving = 0;

extern "C" void onClosingSignal(int number)
{
    if (beingHandled[number]) {
        // A save holds the event loop, so the first signal is still waiting for it: the save
        // finishes, and the window is closed after it as the first signal asked.
        if (saving)
            return;
        // The default action ends the program once the handler returns and unblocks the signal.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    beingHandled[number] = 1;
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QWidget& window)
    : m_window(window)
{
    if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::handle);
    struct sigaction action
    { };
    action.sa_handler = onClosingSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : closingSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (const int number : closingSignals)
        ::signal(number, SIG_DFL);
    if (wakeUp[0] >= 0) {
        ::close(wakeUp[0]);
        ::close(wakeUp[1]);
        wakeUp[0] = wakeUp[1] = -1;
    }
}

void TerminationSignals::handle()
{
    unsigned char number = 0;
    while (::read(wakeUp[0], &number, 1) == 1) {
        while (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
            if (QApplication::activeModalWidget() == dialog)
                break;
        }
        m_window.close();
        beingHandled[number] = 0;
    }
}

SaveInProgress::SaveInProgress()
{
    saving = 1;
}

SaveInProgress::~SaveInProgress()
{
    saving = 0;
}
