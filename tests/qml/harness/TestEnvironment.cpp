#include "TestEnvironment.h"

#include "DesktopColourScheme.h"

#include <QDir>
#include <QSettings>

TestEnvironment::TestEnvironment(QObject* parent)
    : QObject(parent)
{
}

QString TestEnvironment::artifactPath(const QString& fileName) const
{
    QString folder = qEnvironmentVariable("ORNIK_TEST_ARTIFACTS_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("ornik-test-artifacts/qml"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

void TestEnvironment::setDesktopScheme(int scheme)
{
    DesktopColourScheme::setOverride(static_cast<DesktopColourScheme::Scheme>(scheme));
}

QStringList TestEnvironment::settingsKeys() const
{
    return QSettings().allKeys();
}

