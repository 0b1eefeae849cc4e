// Emoji of several code points with the colour emoji font the program ships (Debian's
// fonts-noto-color-emoji): each sticker picture, and the exported frame that shows it, hold one emoji
// rather than its pieces side by side.
#include "addons/EmojiCatalog.h"
#include "fs/AppFolders.h"
#include "render/Exporter.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The box around the pixels that `inked` picks.
template<typename Inked>
QRect inkBox(const QImage& image, Inked inked)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inked(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// One emoji fills its square picture; pieces side by side are at least twice as wide as high.
bool looksLikeOneEmoji(const QRect& ink, int side)
{
    return ink.height() > side * 3 / 5 && ink.width() < ink.height() * 3 / 2;
}

QString describe(const QRect& r)
{
    return QStringLiteral("ink %1 x %2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

class TestShippedEmoji : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        av_log_set_level(AV_LOG_ERROR);
        QVERIFY(dir_.isValid());
        QVERIFY2(QFileInfo::exists(QStringLiteral(ORNIK_EMOJI_FONT_FILE)), "fonts-noto-color-emoji must be installed");
        // Pictures drawn by an earlier run stay cached: start from none.
        QDir(fs::appFolderPath(fs::AppFolder::Emoji)).removeRecursively();
        reloadEmojiCatalog({ QFileInfo(QStringLiteral(ORNIK_EMOJI_FONT_FILE)).path() });
        QCOMPARE(emojiFontFamily(), QStringLiteral("Noto Color Emoji"));
        QVERIFY(GpuCompositor::isAvailable());
    }

    void pictureHoldsOneEmoji_data()
    {
        QTest::addColumn<QString>("emoji");
        QTest::newRow("heart on fire (ZWJ, selector)") << QStringLiteral("\u2764\uFE0F\u200D\U0001F525");
        QTest::newRow("rainbow flag (ZWJ, selector)") << QStringLiteral("\U0001F3F3\uFE0F\u200D\U0001F308");
        QTest::newRow("eye in speech bubble") << QStringLiteral("\U0001F441\uFE0F\u200D\U0001F5E8\uFE0F");
        QTest::newRow("keycap one") << QStringLiteral("1\uFE0F\u20E3");
        QTest::newRow("firefighter (ZWJ)") << QStringLiteral("\U0001F9D1\u200D\U0001F692");
        QTest::newRow("flag of France") << QStringLiteral("\U0001F1EB\U0001F1F7");
        QTest::newRow("thumbs up, medium skin tone") << QStringLiteral("\U0001F44D\U0001F3FD");
    }

    void pictureHoldsOneEmoji()
    {
        QFETCH(QString, emoji);
        const QImage picture(emojiImagePath(emoji));
        QCOMPARE(picture.size(), QSize(160, 160));
        const QRect ink = inkBox(picture, [](const QColor& c) { return c.alpha() > 64; });
        QVERIFY2(looksLikeOneEmoji(ink, 160), qPrintable(describe(ink)));
    }

    // The heart on fire as a sticker over black, exported and read back by ffmpeg.
    void exportedFrameShowsOneEmoji()
    {
        const QString emoji = QStringLiteral("\u2764\uFE0F\u200D\U0001F525");
        const QString picture = emojiImagePath(emoji);
        QVERIFY(!picture.isEmpty());
        const Clip sticker = boxed(clip(ClipType::Image, "sticker", 0, kSecond / 2, picture), 80, 10, 160, 160);
        const QString out = dir_.filePath(QStringLiteral("emoji.mp4"));
        QString error;
        QVERIFY2(Exporter::run(project(kWidth, kHeight, { track(TrackType::Video, { sticker }) }),
                     Exporter::defaultSettings(), out, &error, {}),
            qPrintable(error));
        const QByteArray rgb = TestMedia::rgbFrameAt(out, 0.2);
        QCOMPARE(rgb.size(), kWidth * kHeight * 3);
        const QImage frame(reinterpret_cast<const uchar*>(rgb.constData()), kWidth, kHeight, kWidth * 3,
            QImage::Format_RGB888);
        const QRect ink = inkBox(frame, [](const QColor& c) { return c.red() + c.green() + c.blue() > 90; });
        QVERIFY2(looksLikeOneEmoji(ink, 160), qPrintable(describe(ink)));
        QVERIFY2(QRect(80, 10, 160, 160).adjusted(-2, -2, 2, 2).contains(ink), qPrintable(describe(ink)));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedEmoji)
#include "tst_shippedemoji_gl.moc"
