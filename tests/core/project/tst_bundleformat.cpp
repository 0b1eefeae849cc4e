/*
 * Checks the rules of the bundle format that need no bundle on disk: which media are compressed,
 * how roles and the format version turn into text, and which name a media file gets inside a
 * bundle. QtTest runs a slot once for each row of the slot with the same name plus _data, and just
 * once where there is none. Paths and sizes are plain values here, so a row about 256 MiB costs
 * nothing.
 */
#include "project/BundleFileName.h"
#include "project/ProjectBundle.h"

#include "fs/SafePath.h"

#include <QtTest>

using namespace ornik::bundle;

class TestBundleFormat : public QObject
{
    Q_OBJECT

private slots:
    void codecRule_data();
    void codecRule();
    void roleTexts();
    void fileNames_data();
    void fileNames();
};

void TestBundleFormat::codecRule_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("path");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<bool>("zstd");

    const int source = int(MediaRole::Source);
    // 268435456 bytes is 256 MiB, and the limit is inclusive: a .wav of just that size is
    // compressed, one byte more is not.
    const quint64 limit = 268435456;
    QTest::newRow(".json") << source << "/m/a.json" << quint64(10) << true;
    QTest::newRow(".SRT") << source << "/m/a.SRT" << quint64(10) << true;
    QTest::newRow(".WAV") << source << "/m/x.WAV" << quint64(10) << true;
    QTest::newRow(".aiff") << source << "/m/a.aiff" << quint64(10) << true;
    QTest::newRow(".bmp") << source << "/m/a.bmp" << quint64(10) << true;
    QTest::newRow(".wav at the limit") << source << "/m/a.wav" << limit << true;
    QTest::newRow(".wav past the limit") << source << "/m/a.wav" << limit + 1 << false;
    // For .bin the role decides: it is compressed as a face track but stored raw as a matte.
    QTest::newRow("face track .bin") << int(MediaRole::FaceTrack) << "/m/f.bin" << quint64(10) << true;
    QTest::newRow("face track past the limit") << int(MediaRole::FaceTrack) << "/m/f.json" << limit + 1 << false;
    QTest::newRow("matte .bin") << int(MediaRole::Matte) << "/m/f.bin" << quint64(10) << false;
    QTest::newRow(".mp4") << source << "/m/a.mp4" << quint64(10) << false;
    QTest::newRow(".png") << source << "/m/a.png" << quint64(10) << false;
    QTest::newRow("no suffix") << source << "/m/wav" << quint64(10) << false;
    QTest::newRow("suffix of a folder only") << source << "/m.wav/a" << quint64(10) << false;
    QTest::newRow("last suffix counts") << source << "/m/a.wav.mp4" << quint64(10) << false;
}

void TestBundleFormat::codecRule()
{
    QFETCH(int, role);
    QFETCH(QString, path);
    QFETCH(quint64, size);
    QFETCH(bool, zstd);
    QCOMPARE(shouldCompress(MediaRole(role), path, size), zstd);
}

void TestBundleFormat::roleTexts()
{
    for (const MediaRole role : { MediaRole::Source, MediaRole::Matte, MediaRole::FaceTrack })
        QCOMPARE(mediaRoleFromString(mediaRoleToString(role)), role);
    QCOMPARE(mediaRoleToString(MediaRole::FaceTrack), QStringLiteral("facetrack"));
    // A value outside the roles is written as source. In the other direction case matters, so
    // "Matte" with a capital falls back to Source as well.
    QCOMPARE(mediaRoleToString(MediaRole(7)), QStringLiteral("source"));
    QCOMPARE(mediaRoleFromString(QStringLiteral("Matte")), MediaRole::Source);
    QCOMPARE(mediaRoleFromString(QString()), MediaRole::Source);
    QCOMPARE(formatVersionString(), QStringLiteral("1.0.0"));
}

// Names no file on this machine can carry (over 255 units) still come out as one safe, unused name.
void TestBundleFormat::fileNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("stored");

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("free") << "clip.mp4" << QStringList() << "clip.mp4";
    QTest::newRow("third clip") << "clip.mp4" << QStringList { "clip.mp4", "clip-2.mp4" } << "clip-3.mp4";
    QTest::newRow("empty") << "" << QStringList() << "media";
    QTest::newRow("..") << ".." << QStringList() << "media";
    // ".env" counts as an empty base name plus a suffix, so the counter goes in front of the dot.
    QTest::newRow("hidden file") << ".env" << QStringList { ".env" } << "-2.env";
    QTest::newRow(": \\ /") << "a:b\\c/d.txt" << QStringList() << "a_b_c_d.txt";
    QTest::newRow("300 units") << QString(296, QLatin1Char('n')) + ".wav" << QStringList()
                               << QString(251, QLatin1Char('n')) + ".wav";
    // Counter and suffix are kept and the base name gives way: 249 + 2 + 4 = 255 units.
    QTest::newRow("300 units, taken") << QString(296, QLatin1Char('n')) + ".wav"
                                      << QStringList { QString(251, QLatin1Char('n')) + ".wav" }
                                      << QString(249, QLatin1Char('n')) + "-2.wav";
    // An emoji takes two UTF-16 units. 255 less 4 for ".wav" leaves 251, enough for 125 pairs (250
    // units); a 126th would lose its second half, so the name ends at 254 units.
    QTest::newRow("no pair cut in half") << emoji.repeated(150) + ".wav" << QStringList()
                                         << emoji.repeated(125) + ".wav";
    // The base name is a single character, so here the suffix itself is cut: 2 + 253 = 255.
    QTest::newRow("suffix of 300 units") << "a." + QString(298, QLatin1Char('s')) << QStringList()
                                         << "a." + QString(253, QLatin1Char('s'));
}

void TestBundleFormat::fileNames()
{
    QFETCH(QString, source);
    QFETCH(QStringList, taken);
    QFETCH(QString, stored);

    const QString name = bundleFileName(source, QSet<QString>(taken.cbegin(), taken.cend()));
    QCOMPARE(name, stored);
    // Checked on top of the expected text, so that no row can ask for a name that isSafeFileName
    // refuses.
    QVERIFY(ornik::fs::isSafeFileName(name));
}

QTEST_GUILESS_MAIN(TestBundleFormat)
#include "tst_bundleformat.moc"
