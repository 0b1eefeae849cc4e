#include "render/GlRuntime.h"
#include "render/GpuCompositor.h"

#include "WarningLog.h"

#include <QtTest>

using namespace ornik;

// A scene without a canvas is answered before the GL runtime is asked: in this process without an
// application object, the runtime's one start-up warning only appears once it is asked afterwards.
class TestGpuCompositorNoCanvas : public QObject
{
    Q_OBJECT

private slots:
    void emptyCanvasLeavesRuntimeUntouched()
    {
        WarningLog log(QStringLiteral("GlRuntime: "));
        for (const QSize size : { QSize(0, 720), QSize(1280, 0), QSize(-1, -1) }) {
            GpuScene scene;
            scene.canvasSize = size;
            QVERIFY(GpuCompositor::render(scene).isNull());
            const GpuFrameTexture frame = GpuCompositor::renderToTexture(scene);
            QCOMPARE(frame.textureId, GLuint(0));
            QCOMPARE(frame.size, QSize(-1, -1));
        }
        QVERIFY(log.messages().isEmpty());

        QVERIFY(!ornik::gl::runtime()->ensureReady());
        QCOMPARE(log.messages(), QStringList { QStringLiteral("GlRuntime: no QCoreApplication; OpenGL unavailable") });

        // Without a runtime a real canvas gives the same empty results.
        GpuScene scene;
        scene.canvasSize = QSize(320, 180);
        QVERIFY(GpuCompositor::render(scene).isNull());
        QCOMPARE(GpuCompositor::renderToTexture(scene), GpuFrameTexture {});
        QVERIFY(!GpuCompositor::isAvailable());
    }
};

QTEST_APPLESS_MAIN(TestGpuCompositorNoCanvas)
#include "tst_gpucompositor_nocanvas.moc"
