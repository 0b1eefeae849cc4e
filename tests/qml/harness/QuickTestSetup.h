#pragma once

#include <QObject>

class QQmlEngine;

// Base of the Quick Test setup objects (QUICK_TEST_MAIN_WITH_SETUP). The constructor runs before the
// application object exists and prepares Qt Quick for OpenGL as the program does.
// applicationAvailable() names the application, installs the combo list wheel router, turns on the
// standard paths' test mode, empties that test configuration folder (it outlives a run) and then calls
// registerServices(), before any engine loads a file. qmlEngineAvailable() adds "qrc:/qt/qml" to each
// engine's import path and calls engineAvailable().
class QuickTestSetup : public QObject
{
    Q_OBJECT

public:
    QuickTestSetup();

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);

protected:
    virtual void registerServices() = 0;
    virtual void engineAvailable(QQmlEngine* engine);
};
