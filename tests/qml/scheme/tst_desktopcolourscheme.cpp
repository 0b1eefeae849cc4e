/*
 * Checks how portal replies map to a colour scheme and how a process-wide override behaves. The
 * mapping is data driven: `portalValues_data` fills the rows and `portalValues` converts each with
 * the static `fromPortalValue`. The override test is one ordered story, since its signal counts
 * build on the steps before them.
 */
#include "DesktopColourScheme.h"

#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(DesktopColourScheme::Scheme)

class TestDesktopColourScheme : public QObject
{
    Q_OBJECT

private slots:
    void portalValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<DesktopColourScheme::Scheme>("scheme");
        // Mimics a D-Bus reply that carries its value inside a QDBusVariant; applying it twice
        // gives the doubly wrapped shape.
        const auto wrapped = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
        QTest::newRow("1 dark") << QVariant(1u) << DesktopColourScheme::Dark;
        QTest::newRow("2 light") << QVariant(2u) << DesktopColourScheme::Light;
        QTest::newRow("0 no preference") << QVariant(0u) << DesktopColourScheme::Unknown;
        QTest::newRow("3 undefined") << QVariant(3u) << DesktopColourScheme::Unknown;
        QTest::newRow("signed 1") << QVariant(1) << DesktopColourScheme::Dark;
        QTest::newRow("Read reply, variant in variant") << wrapped(wrapped(2u)) << DesktopColourScheme::Light;
        QTest::newRow("ReadOne reply, one variant") << wrapped(1u) << DesktopColourScheme::Dark;
        QTest::newRow("string") << QVariant(QStringLiteral("1")) << DesktopColourScheme::Unknown;
        QTest::newRow("boolean") << QVariant(true) << DesktopColourScheme::Unknown;
        QTest::newRow("no answer") << QVariant() << DesktopColourScheme::Unknown;
        QTest::newRow("empty variant") << wrapped(QVariant()) << DesktopColourScheme::Unknown;
    }

    void portalValues()
    {
        QFETCH(QVariant, value);
        QFETCH(DesktopColourScheme::Scheme, scheme);
        QCOMPARE(DesktopColourScheme::fromPortalValue(value), scheme);
    }

    void overrideReachesPresentAndFutureInstances()
    {
        DesktopColourScheme before;
        QSignalSpy changed(&before, &DesktopColourScheme::schemeChanged);
        DesktopColourScheme::setOverride(DesktopColourScheme::Light);
        QCOMPARE(before.scheme(), DesktopColourScheme::Light);
        QVERIFY(!before.prefersDark());
        // Repeating the override already in force must stay silent, so the count is still 1.
        DesktopColourScheme::setOverride(DesktopColourScheme::Light);
        QCOMPARE(changed.count(), 1);

        DesktopColourScheme after;
        QCOMPARE(after.scheme(), DesktopColourScheme::Light);
        DesktopColourScheme::setOverride(DesktopColourScheme::Unknown);
        QVERIFY(after.prefersDark());
        // The override is static and would outlive this test. The step from Light to Unknown
        // accounts for the second signal, so clearing must add none.
        DesktopColourScheme::clearOverride();
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDesktopColourScheme)

#include "tst_desktopcolourscheme.moc"
