#pragma once

// Steps of the project file tests on a real controller: open and save a bundle and wait for the end.
// Header only; include it from tests that link ornik_app.

#include "controller/AppController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <functional>

namespace controllertest {

// Runs the event loop until `done` holds; false when `timeoutMs` pass first.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Opens the bundle at `path`; true once it is the controller's project file.
inline bool loaded(AppController& c, const QString& path)
{
    c.loadProject(QUrl::fromLocalFile(path));
    return waitFor([&] { return !c.projectLoading(); }) && c.currentProjectPath() == path;
}

// Saves to `path`: the outcome the save finished with.
inline bool saved(AppController& c, const QString& path)
{
    QSignalSpy finished(&c, &AppController::saveFinished);
    c.saveProject(QUrl::fromLocalFile(path));
    return (!finished.isEmpty() || finished.wait(60000)) && finished.at(0).at(0).toBool();
}

} // namespace controllertest
