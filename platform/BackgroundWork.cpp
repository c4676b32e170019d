/*
 * Runs work on a new QThread while a local event loop keeps the caller's painting and timers going
 * (user input excluded) until the thread's finished signal quits it; an exception thrown by the
 * work is caught there and rethrown in the caller.
 */
#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

void runInBackground(const std::function<void()> &work)
{
    // Without an application object no event loop can run, so the work runs directly on the
    // caller's thread.
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // A thread that ended before this check would never quit the loop, so the loop runs only while
    // it is still going.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
