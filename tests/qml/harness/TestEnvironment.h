#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Test-only calls for QML tests: the artefact folder, the desktop colour-scheme seam and a look at the
// settings. Singleton of OrnikTest 1.0, one per engine. GUI thread.
class TestEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TestEnvironment(QObject* parent = nullptr);

    // Path of `fileName` in the artefact folder (ORNIK_TEST_ARTIFACTS_DIR, made when missing).
    Q_INVOKABLE QString artifactPath(const QString& fileName) const;

    // Replaces the desktop's colour scheme for every Theme of the process (DesktopColourScheme's
    // values: 0 unknown, 1 light, 2 dark); it stays for later engines of the same run.
    Q_INVOKABLE void setDesktopScheme(int scheme);

    // Every key of the application's settings (in the standard paths' test mode).
    Q_INVOKABLE QStringList settingsKeys() const;
};
