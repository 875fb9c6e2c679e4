/*
 * Turns SIGTERM, SIGINT and SIGHUP into a quit of the application's event loop through a
 * self-pipe. The handler writes the signal number as one byte to the pipe's write end, and a
 * socket notifier on the read end drains the bytes and calls quit from the loop.
 */
#include "quit_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    // errno is saved and restored because write may change it under the interrupted code.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // The pipe is non-blocking, so a full pipe loses the byte instead of stalling the handler; one
    // pending byte already wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quitOnSignals(QCoreApplication &app)
{
    // If the pipe cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("lptlab-board: cannot watch for signals");
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        // Every pending byte is read, so signals already handled do not fire the notifier again.
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
