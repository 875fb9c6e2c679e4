// Shared by the window tests: the real library, a fake one, and answering
// modal dialogs that the code under test opens and waits on.
#pragma once

#include "port_library.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLibrary>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// The real port-access library, loaded as the program loads it.
inline PortLibrary &realPort()
{
    static PortLibrary port({QStringLiteral(LPTLAB_LIBRARY_DIR)});
    return port;
}

// The call-recording fake library and its two test hooks.
struct CallLog {
    PortLibrary port{{QStringLiteral(FAKE_CALL_LOG_DIR)}};
    QString calls()
    {
        return QString::fromLatin1(resolve<const char *(*)()>("FakeCalls")());
    }
    void clear() { resolve<void (*)()>("FakeClearCalls")(); }

private:
    template <class F> F resolve(const char *name)
    {
        port.load();
        return reinterpret_cast<F>(
            QLibrary(QStringLiteral(FAKE_CALL_LOG_DIR "/libVALMIRE.so")).resolve(name));
    }
};

// The polls of whenModalShows that have not answered yet.
inline QList<QPointer<QTimer>> &waitingModalPolls()
{
    static QList<QPointer<QTimer>> polls;
    return polls;
}

// Calls `answer` with the next modal dialog as soon as it is up, from inside
// the dialog's own event loop. If none is up within `limitMs`, the poll gives
// up and fails the test that asked for it.
inline void whenModalShows(std::function<void(QWidget *)> answer, int limitMs = 5000)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    const QDeadlineTimer deadline(limitMs);
    const QString asker = QStringLiteral("%1(%2)").arg(QLatin1String(QTest::currentTestFunction()),
                                                       QLatin1String(QTest::currentDataTag()));
    QObject::connect(poll, &QTimer::timeout, [poll, answer, deadline, asker, limitMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (modal) {
            const QPointer<QWidget> dialog(modal);
            answer(modal);
            // A check that failed inside `answer` returns before the dialog is
            // answered, and the code under test would wait on it for ever:
            // close it, so that the failure is reported rather than a time-out.
            if (dialog && dialog->isVisible() && QTest::currentTestFailed())
                dialog->close();
        } else
            QTest::qFail(qPrintable(QStringLiteral("%1: no modal dialog showed within %2 ms").arg(asker).arg(limitMs)),
                         __FILE__, __LINE__);
    });
    waitingModalPolls().append(poll);
    poll->start();
}

// For a test's cleanup: stops the polls still waiting, which would otherwise
// answer a later test's dialog with this test's finished locals. True if a
// dialog the test expected never showed.
inline bool stopWaitingModalPolls()
{
    bool anyWaiting = false;
    for (const QPointer<QTimer> &poll : std::exchange(waitingModalPolls(), {})) {
        if (poll) {
            anyWaiting = anyWaiting || poll->isActive();
            delete poll.data();
        }
    }
    return anyWaiting;
}
