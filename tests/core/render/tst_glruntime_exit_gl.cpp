/*
 * Runs a whole application lifetime inside one test function and checks that the runtime's thread
 * and the runtime itself are gone once the application object is destroyed.
 */
#include "render/GlRuntime.h"

#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QtTest>

using namespace ornik::gl;

// The application object is made and destroyed inside the test: its destruction tears the runtime down.
class TestGlRuntimeExit : public QObject
{
    Q_OBJECT

private slots:
    void applicationExitTearsDownRuntime()
    {
        // Lives outside the inner scope so it can be read after app is destroyed; a QPointer turns
        // null when its object is deleted.
        QPointer<QThread> glThread;
        {
            // Qt reads this attribute while constructing the application.
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
            int argc = 1;
            char name[] = "tst_glruntime_exit_gl";
            char* argv[] = { name, nullptr };
            QGuiApplication app(argc, argv);
            QVERIFY(runtime());
            QVERIFY(runtime()->exec([&glThread] {
                glThread = QThread::currentThread();
                GlTarget target = runtime()->acquireTarget(16, 16);
                runtime()->releaseTarget(std::move(target));
                runtime()->acquirePresentTarget(16, 16);
            }));
            QVERIFY(!glThread.isNull());
        }
        QVERIFY(glThread.isNull());
        QVERIFY(!runtime());
    }
};

QTEST_APPLESS_MAIN(TestGlRuntimeExit)
#include "tst_glruntime_exit_gl.moc"
