#include "render/GlRuntime.h"

#include <QtTest>

using namespace ornik::gl;

// A core application without GUI has no platform to make surfaces with: the runtime is unavailable
// instead of crashing.
class TestGlRuntimeGuiless : public QObject
{
    Q_OBJECT

private slots:
    void unavailableWithoutGuiApplication()
    {
        GlRuntime* rt = runtime();
        QTest::ignoreMessage(QtWarningMsg, "GlRuntime: no QGuiApplication; OpenGL unavailable");
        bool ran = false;
        QVERIFY(!rt->exec([&ran] { ran = true; }));
        QVERIFY(!ran);
        QVERIFY(!rt->ensureReady());
    }
};

QTEST_GUILESS_MAIN(TestGlRuntimeGuiless)
#include "tst_glruntime_guiless.moc"
