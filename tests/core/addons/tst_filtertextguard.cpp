#include "addons/FilterTextGuard.h"

#include <QtTest>

using namespace ornik;

// The check a project's filter text passes before it joins a graph, whoever built it.
class TestFilterTextGuard : public QObject
{
    Q_OBJECT

private slots:
    void projectFilterText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("name");
        QTest::newRow("name alone") << "hflip" << true << "hflip";
        QTest::newRow("options") << "eq=brightness=0.1:contrast=1.2" << true << "eq";
        QTest::newRow("negative value") << "scale=h=-1:w=320" << true << "scale";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("two filters") << "hflip,vflip" << false << "";
        QTest::newRow("second chain") << "hflip;movie=x" << false << "";
        QTest::newRow("label") << "hflip[x]" << false << "";
        QTest::newRow("positional value") << "scale=320:240" << false << "";
        QTest::newRow("empty value") << "eq=brightness=" << false << "";
        QTest::newRow("quoted value") << "eq=brightness='1:enable=0'" << false << "";
        QTest::newRow("escaped value") << "eq=brightness=1\\:enable=0" << false << "";
        QTest::newRow("key with punctuation") << "eq=bright-ness=1" << false << "";
        QTest::newRow("file key") << "drawtext=fontfile=x" << false << "";
        QTest::newRow("refused filter") << "movie=filename=x" << false << "";
        QTest::newRow("refused plug-in loader") << "frei0r" << false << "";
        QTest::newRow("source") << "testsrc" << false << "";
        QTest::newRow("sink") << "nullsink" << false << "";
        QTest::newRow("control character") << "eq=brightness=1\n" << false << "";
    }
    void projectFilterText()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QFETCH(QString, name);
        QString found;
        QCOMPARE(FilterTextGuard::isProjectFilterText(text, &found), allowed);
        QCOMPARE(found, name);
    }
};

QTEST_GUILESS_MAIN(TestFilterTextGuard)
#include "tst_filtertextguard.moc"
