/*
 * Calls the runtime in a process without an application object and checks that each entry point
 * refuses, with a single warning in total.
 */
#include "render/GlRuntime.h"

#include <QtTest>

using namespace ornik::gl;

namespace {
// Filled by the handler below, since a plain function pointer cannot capture a local list.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}
} // namespace

// No application object exists in this process: the runtime stays unavailable for good.
class TestGlRuntimeNoApp : public QObject
{
    Q_OBJECT

private slots:
    void unavailableWithoutApplication()
    {
        QVERIFY(!QCoreApplication::instance());
        GlRuntime* rt = runtime();
        QVERIFY(rt);
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        const bool first = rt->ensureReady();
        const bool second = rt->ensureReady();
        bool ran = false;
        const bool executed = rt->exec([&ran] { ran = true; });
        const bool available = rt->available();
        // Restored before the checks so that QtTest's own handler is back whatever their outcome.
        qInstallMessageHandler(previous);

        QVERIFY(!first);
        QVERIFY(!second);
        QVERIFY(!executed);
        QVERIFY(!ran);
        QVERIFY(!available);
        // Three refused calls, one entry: the warning is not repeated.
        QCOMPARE(g_warnings, QStringList { QStringLiteral("GlRuntime: no QCoreApplication; OpenGL unavailable") });
    }
};

QTEST_APPLESS_MAIN(TestGlRuntimeNoApp)
#include "tst_glruntime_noapp.moc"
