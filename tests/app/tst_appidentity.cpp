/*
 * Checks that AppIdentity::apply() sets one name for application and organization, and that the
 * settings file and the data directory both follow from it.
 */
#include "shell/AppIdentity.h"

#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class TestAppIdentity : public QObject
{
    Q_OBJECT

private slots:
    void settingsLiveUnderOneName()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppIdentity::apply();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorbel Ornik"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Quorbel Ornik"));
        // A default QSettings takes its file from the two names, so it must be created after
        // apply().
        QSettings settings;
        settings.setValue(QStringLiteral("probe"), 1);
        settings.sync();
        // Only the end of the path is compared, because the base directory depends on the user and
        // the platform.
        QVERIFY2(settings.fileName().endsWith(QStringLiteral("/Quorbel Ornik/Quorbel Ornik.conf")),
                 qPrintable(settings.fileName()));
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                    .endsWith(QStringLiteral("/Quorbel Ornik/Quorbel Ornik")));
        settings.remove(QStringLiteral("probe"));
    }
};

QTEST_MAIN(TestAppIdentity)
#include "tst_appidentity.moc"
