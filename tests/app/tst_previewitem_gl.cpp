/*
 * Draws a plain red texture through the preview item in a real OpenGL window, grabs the window and
 * checks where the red pixels land. The texture is made once on the GL runtime and shared with the
 * scene graph, so the sharing attribute and the graphics API are set in main before the
 * application and the first window exist. Helpers reduce a grab to the bounding box of its red
 * pixels, and a counting subclass shows when the item is repainted. The last test swaps the red
 * texture for a frame composed by the service, which joins composing and display.
 */
#include "preview/CompositorService.h"
#include "render/GlRuntime.h"
#include "preview/PreviewItem.h"

#include <QGuiApplication>
#include <QOpenGLExtraFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

// Pulls the statically linked QML module into the executable; registeredForQml needs it for its
// import to resolve.
Q_IMPORT_QML_PLUGIN(OrnikPlugin)

using namespace ornik;

namespace {

// Counts the scene-graph updates of a preview item.
class CountingItem : public PreviewItem
{
public:
    // Atomic because the scene graph may call updatePaintNode on its render thread while the test
    // reads the count on the GUI thread.
    std::atomic<int> paintNodeUpdates{0};

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override
    {
        ++paintNodeUpdates;
        return PreviewItem::updatePaintNode(oldNode, data);
    }
};

// The margins leave room for small colour shifts from filtering and grabbing, yet reject the black
// window background and blended edges that are mostly black.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// The smallest rectangle holding every red pixel; null when there is none.
QRect redBounds(const QImage& grabbed)
{
    // A grab's format depends on the platform; the conversion makes it valid to read each scan
    // line as QRgb values.
    const QImage image = grabbed.convertToFormat(QImage::Format_ARGB32);
    // Starts null, and uniting a null rectangle with another gives the other, so the first red
    // pixel sets the bounds and a grab without red returns null.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (isRed(row[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

bool near(int a, int b, int tolerance)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

class TestPreviewItemGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ornik::gl::runtime() && ornik::gl::runtime()->ensureReady());
        // A red texture made on the GL thread, shared with the scene graph.
        QVERIFY(ornik::gl::runtime()->exec([this] {
            QOpenGLExtraFunctions* f = ornik::gl::runtime()->functions();
            const std::vector<quint32> pixels(16 * 9, 0xff0000ffu); // RGBA bytes ff 00 00 ff
            f->glGenTextures(1, &redTexture);
            f->glBindTexture(GL_TEXTURE_2D, redTexture);
            f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 9, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // The default minifying filter expects mipmaps; with level 0 alone the texture would
            // be incomplete and sample as black.
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            f->glBindTexture(GL_TEXTURE_2D, 0);
            // Waits until the upload is complete, since another context is going to sample the
            // texture and command order is not shared between contexts.
            f->glFinish();
        }));
        QVERIFY(redTexture != 0);
    }

    void cleanupTestCase()
    {
        ornik::gl::runtime()->exec([this] { ornik::gl::runtime()->functions()->glDeleteTextures(1, &redTexture); });
    }

    void propertiesEmitOnlyOnChange()
    {
        QQuickView view;
        view.setColor(Qt::black);
        view.resize(320, 180);
        auto* item = new CountingItem;
        item->setParentItem(view.contentItem());
        item->setSize(QSizeF(320, 180));
        QSignalSpy changed(item, &PreviewItem::frameChanged);
        item->setTextureId(int(redTexture));
        item->setTextureSize(QSize(1920, 1080));
        // One signal from each setter, as both values differ from the item's initial ones.
        QCOMPARE(changed.count(), 2);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(item->paintNodeUpdates > 0);
        // Lets frames still pending from showing the window finish, so that the count taken next
        // is a steady baseline.
        QTest::qWait(100);
        const int updates = item->paintNodeUpdates;

        // Setting the same values again must neither emit nor schedule a repaint; the wait gives a
        // wrong repaint time to show up.
        item->setTextureId(int(redTexture));
        item->setTextureSize(QSize(1920, 1080));
        QTest::qWait(100);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(int(item->paintNodeUpdates), updates);

        // A change of one pixel in height is enough for one more signal and a repaint.
        item->setTextureSize(QSize(1920, 1081));
        QCOMPARE(changed.count(), 3);
        QTRY_VERIFY(item->paintNodeUpdates > updates);
        QCOMPARE(item->textureSize(), QSize(1920, 1081));
    }

    void drawsFittedAndCentred_data()
    {
        QTest::addColumn<QSize>("textureSize");
        QTest::addColumn<QSize>("itemSize");
        QTest::addColumn<QRect>("expected");
        // The scale is the smaller of 960/1920 and 960/1080, so 0.5: 960 x 540, with (960 - 540) /
        // 2 = 210 rows left free above and below.
        QTest::newRow("landscape in a square") << QSize(1920, 1080) << QSize(960, 960) << QRect(0, 210, 960, 540);
        // 506.25 x 900 at x = 546.875: columns 547 to 1052.
        QTest::newRow("portrait in landscape") << QSize(1080, 1920) << QSize(1600, 900)
                                               << QRect(QPoint(547, 0), QPoint(1052, 899));
    }
    void drawsFittedAndCentred()
    {
        QFETCH(QSize, textureSize);
        QFETCH(QSize, itemSize);
        QFETCH(QRect, expected);
        QQuickView view;
        view.setColor(Qt::black);
        view.resize(itemSize);
        auto* item = new CountingItem;
        item->setParentItem(view.contentItem());
        item->setSize(itemSize);
        item->setTextureId(int(redTexture));
        item->setTextureSize(textureSize);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QRect bounds;
        // The assignment inside the condition keeps the grab that ended the retries, so the edges
        // below are compared on that same picture.
        QTRY_VERIFY((bounds = redBounds(view.grabWindow())).isValid());
        // One pixel of slack covers edges that fall between pixels, as 546.875 does in the
        // portrait row.
        QVERIFY2(near(bounds.left(), expected.left(), 1) && near(bounds.right(), expected.right(), 1)
                     && near(bounds.top(), expected.top(), 1) && near(bounds.bottom(), expected.bottom(), 1),
                 qPrintable(QStringLiteral("red at %1,%2 to %3,%4")
                                .arg(bounds.left())
                                .arg(bounds.top())
                                .arg(bounds.right())
                                .arg(bounds.bottom())));
        // Repeated grabs render the item again but must reuse the one wrapper around the texture.
        QCOMPARE(item->wrapperCount(), 1);
    }

    // Follows wrapperCount through resizing, a new texture size and a cleared id. The item's own
    // size may change freely; the texture's id and size decide whether a new wrapper is made.
    void wrapperFollowsIdAndSize()
    {
        QQuickView view;
        view.setColor(Qt::black);
        view.resize(400, 400);
        auto* item = new CountingItem;
        item->setParentItem(view.contentItem());
        item->setSize(QSizeF(400, 400));
        item->setTextureId(int(redTexture));
        item->setTextureSize(QSize(400, 200));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(redBounds(view.grabWindow()), QRect(0, 100, 400, 200));
        QCOMPARE(item->wrapperCount(), 1);

        // A resize re-centres without a new wrapper.
        item->setSize(QSizeF(200, 400));
        // 400 x 200 fitted into 200 x 400 is halved to 200 x 100, and (400 - 100) / 2 puts it at y
        // = 150.
        QTRY_COMPARE(redBounds(view.grabWindow()), QRect(0, 150, 200, 100));
        QCOMPARE(item->wrapperCount(), 1);

        item->setTextureSize(QSize(400, 400));
        QTRY_COMPARE(redBounds(view.grabWindow()), QRect(0, 100, 200, 200));
        QCOMPARE(item->wrapperCount(), 2);

        // Id 0 means no texture and clears the picture. Returning to the same id then costs a
        // third wrapper, so the second one is not kept across the gap.
        item->setTextureId(0);
        QTRY_VERIFY(redBounds(view.grabWindow()).isNull());
        item->setTextureId(int(redTexture));
        QTRY_COMPARE(redBounds(view.grabWindow()), QRect(0, 100, 200, 200));
        QCOMPARE(item->wrapperCount(), 3);

        // A zero or negative texture size draws nothing, and the item must recover as soon as a
        // valid size returns.
        for (const QSize& size : {QSize(0, 1080), QSize(-1, -1)}) {
            item->setTextureSize(size);
            QTRY_VERIFY(redBounds(view.grabWindow()).isNull());
            item->setTextureSize(QSize(400, 400));
            QTRY_VERIFY(redBounds(view.grabWindow()).isValid());
        }
    }

    void registeredForQml()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The id 5 names no real texture, which does not matter as the item is never placed in a
        // window and so never drawn.
        component.setData("import Ornik 1.0\nPreviewItem { textureId: 5; textureSize: Qt.size(16, 9) }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* item = qobject_cast<PreviewItem*>(object.get());
        QVERIFY(item);
        QCOMPARE(item->textureId(), 5);
        QCOMPARE(item->textureSize(), QSize(16, 9));
    }

    void composedFrameIsShown()
    {
        ornik::Project project;
        project.width = 320;
        project.height = 180;
        project.background.color = QColor(Qt::red);
        CompositorService service;
        service.setProject(&project);
        QSignalSpy frames(&service, &CompositorService::frameReady);
        service.requestComposite(0, FrameCompositor::RenderOptions());
        // wait() sees only signals that arrive after it is called, so this relies on the frame
        // being delivered through the event loop and not from inside requestComposite.
        QVERIFY(frames.wait(10000));
        const auto frame = frames.at(0).at(0).value<GpuFrameTexture>();
        QVERIFY(frame.textureId != 0);
        QCOMPARE(frame.size, QSize(320, 180));

        QQuickView view;
        view.setColor(Qt::black);
        view.resize(320, 180);
        // The service is declared before the view, so the view is destroyed first and the service
        // outlives the window that draws its texture.
        auto* item = new PreviewItem;
        item->setParentItem(view.contentItem());
        item->setSize(QSizeF(320, 180));
        item->setTextureSize(frame.size);
        item->setTextureId(int(frame.textureId));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(redBounds(view.grabWindow()), QRect(0, 0, 320, 180));
    }

private:
    GLuint redTexture = 0;
};

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Must be set before the application object is constructed, because Qt creates the global
    // shared context there.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    TestPreviewItemGl test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewitem_gl.moc"
