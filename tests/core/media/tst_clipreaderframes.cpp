#include "media/ClipReader.h"

#include "FrameCodeRead.h"
#include "MediaFixtures.h"

#include <QtTest>

#include <algorithm>
#include <random>

using ornik::TimeUs;
using namespace ornik;

// Frame identity over the common containers and codecs: every read, in order, at random and past the
// end, through the RGBA and the NV12 path, answers the frame of ffmpeg's full decode whose time is
// nearest (the first one before the start, the last one past the end).
class TestClipReaderFrames : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
};

namespace {

// Reads closer than this to halfway between two frames are left out: they test rounding, not the reader.
constexpr TimeUs kBoundaryMarginUs = 2000;


// Index of the frame nearest to `t` (the earlier one of two equally near).
qsizetype nearestIndex(const MediaFixtures::ShownFrames& shown, TimeUs t)
{
    const auto after = std::upper_bound(shown.timesUs.begin(), shown.timesUs.end(), t);
    const qsizetype next = after - shown.timesUs.begin();
    if (next == 0)
        return 0;
    if (next == shown.timesUs.size() || t - shown.timesUs.at(next - 1) <= shown.timesUs.at(next) - t)
        return next - 1;
    return next;
}

int nearestAt(const MediaFixtures::ShownFrames& shown, TimeUs t) { return shown.codes.at(nearestIndex(shown, t)); }

bool nearBoundary(const MediaFixtures::ShownFrames& shown, TimeUs t)
{
    const auto after = std::upper_bound(shown.timesUs.begin(), shown.timesUs.end(), t);
    const qsizetype next = after - shown.timesUs.begin();
    if (next == 0 || next == shown.timesUs.size())
        return false;
    const TimeUs halfway = (shown.timesUs.at(next - 1) + shown.timesUs.at(next)) / 2;
    return std::abs(t - halfway) < kBoundaryMarginUs;
}

} // namespace

void TestClipReaderFrames::frames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("nv12");
    for (const char* kind : {"mp4", "ts", "m2ts", "h264", "hevc", "hevc-open-gop", "h264-open-gop", "vp9", "prores",
                             "vfr-mkv", "vfr-mp4", "truncated-mp4", "mp4-edit-list", "ts-from-26h",
                             "ts-wrapping", "cover-first-mp4"}) {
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
        const int expected = nearestAt(shown, t);
        if (got != expected)
            wrong.append(QStringLiteral("%1 %2 us: %3 instead of %4").arg(QLatin1String(how)).arg(t).arg(got).arg(expected));
    };

    // In order: at every frame's own time (playback at the source's rate), then two thirds of the way
    // to the next frame, then on a 25 fps grid.
    {
        ClipReader reader;
        QVERIFY(reader.open(path));
        for (const TimeUs t : shown.timesUs)
            check(reader, t, "at its time");
        check(reader, lastUs + 500000, "past the end");
        check(reader, lastUs + 3000000, "past the end");
    }
    {
        ClipReader reader;
        QVERIFY(reader.open(path));
        for (qsizetype i = 0; i + 1 < shown.timesUs.size(); ++i)
            check(reader, shown.timesUs.at(i) + (shown.timesUs.at(i + 1) - shown.timesUs.at(i)) * 2 / 3, "in between");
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
