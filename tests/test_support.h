// Shared by the window tests: the real library, a fake one, and answering
// modal dialogs that the code under test opens and waits on.
#pragma once

#include "port_library.h"

#include <QApplication>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// Calls `answer` with the next modal dialog as soon as it is up, from inside
// the dialog's own event loop.
inline void whenModalShows(std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start();
}
