/*
 * Decodes small generated videos through the player's own reader and checks which source frame is
 * shown and at what size. setClip and seek only ask for a picture; it arrives later through the
 * event loop, when frameChanged fires and ClipPreviewImageStore holds the image. Each test
 * therefore waits on the signal count before it looks at the picture.
 */
#include "clippreview/ClipPreviewImageStore.h"
#include "clippreview/ClipPreviewPlayer.h"

#include "model/Clip.h"

#include "TestMedia.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ornik;

namespace {

// 2 s at 10 fps, 1280 x 720, frame n with luma 8n, lossless.
QString lumaRamp()
{
    // With 20 frames the brightest luma is 19 * 8 = 152, so the ramp never wraps. Frames 9, 10 and
    // 11 have 72, 80 and 88.
    return TestMedia::make(QStringLiteral("clippreview-luma10fps.mp4"),
                           { "-f", "lavfi", "-i", "color=c=black:s=1280x720:r=10:d=2,format=yuv420p,"
                                                  "geq=lum='N*8':cb=128:cr=128",
                             "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p" });
}

// A video clip of the file's first `durationUs`.
Clip wholeVideo(const QString& path, TimeUs durationUs)
{
    Clip clip;
    clip.type = ClipType::Video;
    clip.path = path;
    clip.srcInUs = 0;
    clip.srcOutUs = durationUs;
    clip.timelineDurationUs = durationUs;
    return clip;
}

// One pixel stands for the whole picture, since each frame of the ramp is a single flat shade. The
// image must not be null.
int centreGrey(const QImage& image)
{
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

} // namespace

// The player's pictures through the real reader pool.
class TestClipPreviewDecoding : public QObject
{
    Q_OBJECT

private slots:
    void seekShowsTheFrameAtTheSourceTime()
    {
        const QString path = lumaRamp();
        QVERIFY(!path.isEmpty());
        ClipPreviewPlayer player;
        QSignalSpy frame(&player, &ClipPreviewPlayer::frameChanged);
        player.setClip(wholeVideo(path, 2000000), 48000, 10);
        // setClip itself asks for the first picture; waiting for it here keeps it out of the
        // counts taken around the seeks.
        QTRY_COMPARE_WITH_TIMEOUT(frame.count(), 1, 10000);
        // Fitted into the 960 x 540 box.
        QCOMPARE(player.frameSize(), QSize(960, 540));

        // Frame 10 at 1,050,000, then frames 9 and 11 at their own times.
        QList<int> greys;
        // A frame is shown from its own time until the next one starts: at 10 fps, 1,050,000 lies
        // in frame 10's span from 1,000,000 to 1,100,000.
        for (const TimeUs t : { 1050000, 900000, 1100000 }) {
            const int shown = frame.count();
            player.seek(t);
            QTRY_COMPARE_WITH_TIMEOUT(frame.count(), shown + 1, 10000);
            const QImage image = ClipPreviewImageStore::frame();
            QCOMPARE(image.size(), QSize(960, 540));
            greys << centreGrey(image);
        }
        // Limited-range luma is expanded, so compare relatively: frame 10 lies midway between 9 and 11.
        const int g10 = greys[0], g9 = greys[1], g11 = greys[2];
        const QString levels = QStringLiteral("%1 %2 %3").arg(g9).arg(g10).arg(g11);
        QVERIFY2(g9 < g10 && g10 < g11, qPrintable(levels));
        // The left side is 0 for an exact midpoint. A luma step of 8 becomes about 9.3 grey
        // levels, so g11 - g9 is near 19 and the allowed error of 19 / 4 + 1 = 5 covers rounding.
        QVERIFY2(std::abs(2 * g10 - g9 - g11) <= (g11 - g9) / 4 + 1, qPrintable(levels));
    }

    // Non-square pixels are shown stretched, as the timeline shows them; the frame size follows.
    void nonSquarePixelsShowInTheirShownShape_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QSize>("shown");

        // 720 * 64 / 45 = 1024 wide by 576 high, which shrinks by 15 / 16 to fill the 960 x 540
        // box.
        QTest::newRow("PAL widescreen") << "clippreview-pal-sar64-45.mp4"
                                        << "testsrc2=s=720x576:r=10:d=1,setsar=64/45" << QSize(960, 540);
        // 720 * 10 / 11 = 654.5, rounded to 655. The picture already fits the box and is not
        // enlarged.
        QTest::newRow("NTSC 4:3") << "clippreview-ntsc-sar10-11.mp4" << "testsrc2=s=720x480:r=10:d=1,setsar=10/11"
                                  << QSize(655, 480);
        QTest::newRow("square pixels") << "clippreview-square-640x480.mp4" << "testsrc2=s=640x480:r=10:d=1"
                                       << QSize(640, 480);
    }
    void nonSquarePixelsShowInTheirShownShape()
    {
        QFETCH(QString, name);
        QFETCH(QString, graph);
        QFETCH(QSize, shown);
        const QString path = TestMedia::make(name, {"-f", "lavfi", "-i", graph, "-c:v", "libx264", "-preset",
                                                    "ultrafast", "-pix_fmt", "yuv420p"});
        QVERIFY(!path.isEmpty());
        ClipPreviewPlayer player;
        QSignalSpy frame(&player, &ClipPreviewPlayer::frameChanged);
        player.setClip(wholeVideo(path, 1000000), 48000, 10);
        QTRY_COMPARE_WITH_TIMEOUT(frame.count(), 1, 10000);
        QCOMPARE(player.frameSize(), shown);
        // The stored picture itself has the stretched shape; the player does not merely report a
        // size for unstretched pixels.
        QCOMPARE(ClipPreviewImageStore::frame().size(), shown);
    }
};

QTEST_GUILESS_MAIN(TestClipPreviewDecoding)
#include "tst_clippreviewdecoding.moc"
