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
    return TestMedia::make(QStringLiteral("clippreview-luma10fps.mp4"),
                           { "-f", "lavfi", "-i", "color=c=black:s=1280x720:r=10:d=2,format=yuv420p,"
                                                  "geq=lum='N*8':cb=128:cr=128",
                             "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p" });
}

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
        Clip clip;
        clip.type = ClipType::Video;
        clip.path = path;
        clip.srcInUs = 0;
        clip.srcOutUs = 2000000;
        clip.timelineDurationUs = 2000000;

        ClipPreviewPlayer player;
        QSignalSpy frame(&player, &ClipPreviewPlayer::frameChanged);
        player.setClip(clip, 48000, 10);
        QTRY_COMPARE_WITH_TIMEOUT(frame.count(), 1, 10000);
        // Fitted into the 960 x 540 box.
        QCOMPARE(player.frameSize(), QSize(960, 540));

        // Frame 10 at 1,050,000, then frames 9 and 11 at their own times.
        QList<int> greys;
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
        QVERIFY2(std::abs(2 * g10 - g9 - g11) <= (g11 - g9) / 4 + 1, qPrintable(levels));
    }
};

QTEST_GUILESS_MAIN(TestClipPreviewDecoding)
#include "tst_clippreviewdecoding.moc"
