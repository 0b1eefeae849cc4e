#include "media/ClipReader.h"

#include "MediaFixtures.h"

#include <QtTest>

#include <algorithm>
#include <random>

using ornik::TimeUs;

// Frame identity over the common containers and codecs: every read, in order, at random and past the
// end, through the RGBA and the NV12 path, answers the frame ffmpeg's full decode shows at that time.
class TestClipReaderFrames : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
};

namespace {

// Reads closer than this before a frame's time are left out: they test rounding, not the reader.
constexpr TimeUs kBoundaryMarginUs = 2000;

// The number the bit-coded frame at `t` shows, through either read path; -2 when the read fails.
int codeAt(ClipReader& reader, TimeUs t, bool nv12)
{
    if (nv12) {
        Nv12Frame frame;
        if (!reader.readVideoFrameAtNv12(t, frame, 0, 0))
            return -2;
        return MediaFixtures::bitCode(reinterpret_cast<const uchar*>(frame.data.constData()), frame.width,
                                      frame.height, frame.width);
    }
    QImage image;
    if (!reader.readVideoFrameAt(t, image, 0, 0))
        return -2;
    QByteArray red(image.width(), Qt::Uninitialized);
    const uchar* row = image.constScanLine(image.height() / 2);
    for (int x = 0; x < image.width(); ++x)
        red[x] = char(row[4 * x]);
    return MediaFixtures::bitCode(reinterpret_cast<const uchar*>(red.constData()), image.width(), 1, 0);
}

// The frame shown at `t`: the last one that starts at or before it, the first one before the start.
int shownAt(const MediaFixtures::ShownFrames& shown, TimeUs t)
{
    const auto after = std::upper_bound(shown.timesUs.begin(), shown.timesUs.end(), t);
    const qsizetype index = std::max<qsizetype>(0, (after - shown.timesUs.begin()) - 1);
    return shown.codes.at(index);
}

bool nearBoundary(const MediaFixtures::ShownFrames& shown, TimeUs t)
{
    const auto next = std::upper_bound(shown.timesUs.begin(), shown.timesUs.end(), t);
    return next != shown.timesUs.end() && *next - t < kBoundaryMarginUs;
}

} // namespace

void TestClipReaderFrames::frames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("nv12");
    for (const char* kind : {"mp4", "ts", "m2ts", "h264", "hevc", "hevc-open-gop", "h264-open-gop", "vp9", "prores",
                             "vfr-mkv", "vfr-mp4", "truncated-mp4"}) {
        QTest::addRow("%s RGBA", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s NV12", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestClipReaderFrames::frames()
{
    QFETCH(QString, kind);
    QFETCH(bool, nv12);
    const QString path = MediaFixtures::codedClip(kind);
    QVERIFY(!path.isEmpty());
    const MediaFixtures::ShownFrames shown = MediaFixtures::shownFrames(path);
    QVERIFY(shown.timesUs.size() >= 40);
    QVERIFY(std::is_sorted(shown.timesUs.begin(), shown.timesUs.end()));
    const TimeUs firstUs = shown.timesUs.first();
    const TimeUs lastUs = shown.timesUs.last();

    QStringList wrong;
    const auto check = [&](ClipReader& reader, TimeUs t, const char* how) {
        const int got = codeAt(reader, t, nv12);
        const int expected = shownAt(shown, t);
        if (got != expected)
            wrong.append(QStringLiteral("%1 %2 us: %3 instead of %4").arg(QLatin1String(how)).arg(t).arg(got).arg(expected));
    };

    // In order: at every frame's time and halfway to the next, then on a 25 fps grid.
    {
        ClipReader reader;
        QVERIFY(reader.open(path));
        for (qsizetype i = 0; i < shown.timesUs.size(); ++i) {
            check(reader, shown.timesUs.at(i), "in order");
            if (i + 1 < shown.timesUs.size())
                check(reader, (shown.timesUs.at(i) + shown.timesUs.at(i + 1)) / 2, "in order");
        }
        check(reader, lastUs + 500000, "past the end");
        check(reader, lastUs + 3000000, "past the end");
    }
    {
        ClipReader reader;
        QVERIFY(reader.open(path));
        for (TimeUs t = firstUs + 7000; t < lastUs + 200000; t += 40000) {
            if (!nearBoundary(shown, t))
                check(reader, t, "on the grid");
        }
    }
    // At random, past the end included.
    {
        ClipReader reader;
        QVERIFY(reader.open(path));
        std::mt19937 random(43);
        std::uniform_int_distribution<TimeUs> anyTime(firstUs - 100000, lastUs + 300000);
        for (int n = 0; n < 80; ++n) {
            const TimeUs t = anyTime(random);
            if (!nearBoundary(shown, t))
                check(reader, t, "at random");
        }
        check(reader, lastUs + 5000000, "past the end");
        check(reader, firstUs, "back to the start");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 wrong reads: ").arg(wrong.size()) + wrong.mid(0, 8).join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestClipReaderFrames)
#include "tst_clipreaderframes.moc"
