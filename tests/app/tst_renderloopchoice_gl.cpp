/*
 * Checks which OpenGL renderer names count as software and what that verdict does to
 * QSG_RENDER_LOOP. The table exercises the name check alone; the other test probes the real
 * display and uses the same name check to work out what apply should return. It changes the
 * variable in its own process, so setting, applying and clearing must keep their order.
 */
#include "shell/RenderLoopChoice.h"

#include "GlTestMain.h"

#include <QElapsedTimer>
#include <QtTest>

class TestRenderLoopChoice : public QObject
{
    Q_OBJECT

private slots:
    void softwareRenderers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("swrast, upper case") << QByteArray("Mesa SWRAST") << true;
        // This name contains LLVM although the graphics card does the drawing, so that word alone
        // must not count as software.
        QTest::newRow("Radeon through LLVM") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)") << false;
        QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060/PCIe/SSE2") << false;
        QTest::newRow("virgl") << QByteArray("virgl (llvm-less host)") << false;
        QTest::newRow("unknown") << QByteArray() << false;
    }

    void softwareRenderers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(RenderLoopChoice::isSoftwareRenderer(renderer), software);
    }

    // On this display (Xvfb: Mesa's software driver) the probe finds the renderer, and the choice sets
    // the basic loop unless the user chose one.
    void choosesBasicOnSoftwareUnlessTheUserChose()
    {
        QElapsedTimer clock;
        clock.start();
        const QByteArray renderer = RenderLoopChoice::probeRenderer();
        qInfo("renderer probe: %lld ms, \"%s\"", qint64(clock.elapsed()), renderer.constData());
        // An empty name counts as hardware in the table above, so a probe that found nothing has
        // to fail here.
        QVERIFY(!renderer.isEmpty());
        const bool software = RenderLoopChoice::isSoftwareRenderer(renderer);

        qputenv("QSG_RENDER_LOOP", "threaded");
        QVERIFY(!RenderLoopChoice::apply());
        QCOMPARE(qgetenv("QSG_RENDER_LOOP"), QByteArray("threaded"));

        // With no user choice left, an llvmpipe name gives true and "basic"; a GeForce name gives
        // false and leaves the variable unset, which qgetenv returns as an empty array.
        qunsetenv("QSG_RENDER_LOOP");
        QCOMPARE(RenderLoopChoice::apply(), software);
        QCOMPARE(qgetenv("QSG_RENDER_LOOP"), software ? QByteArray("basic") : QByteArray());
        qunsetenv("QSG_RENDER_LOOP");
    }
};

ORNIK_GL_TEST_MAIN(TestRenderLoopChoice)

#include "tst_renderloopchoice_gl.moc"
