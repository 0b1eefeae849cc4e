/*
 * Pins down what Exporter reports without encoding anything: its codec tables, default settings,
 * scale options, container choice, file suffixes and save filters. Most tests compare whole lists
 * in order, so adding, removing or moving an entry means updating the expected list here. The
 * tests that depend on which encoders exist swap Exporter's encoder lookup for a fake through
 * LookupGuard, while the others ask the linked libavcodec and need its real encoders.
 */
#include "render/Exporter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QtTest>

#include <cstring>

using namespace ornik;

namespace {

// Finds only libvpx-vp9 among the video candidates, and every audio encoder but "aac".
const AVCodec* onlyVp9NoAac(const char* name)
{
    // Names are matched exactly, and a name not listed goes to libavcodec. The tests using this
    // lookup therefore still need a build with a VP9 and an Opus encoder.
    for (const char* hidden : {"libx264", "h264", "libx265", "hevc", "libsvtav1", "aac"}) {
        if (std::strcmp(name, hidden) == 0)
            return nullptr;
    }
    return avcodec_find_encoder_by_name(name);
}

// Null is also what avcodec_find_encoder_by_name returns for a missing encoder, so this acts like
// a libavcodec built without any.
const AVCodec* nothing(const char*)
{
    return nullptr;
}

// Installs a lookup for one scope. The lookup is shared by all of Exporter, and a failing QCOMPARE
// returns from the test at once, so the reset has to sit in a destructor or later tests would see
// the fake. The reset goes to the default, not to the previous lookup, so guards must follow one
// another and not nest.
struct LookupGuard
{
    explicit LookupGuard(Exporter::EncoderLookup lookup) { Exporter::setEncoderLookup(lookup); }
    ~LookupGuard() { Exporter::setEncoderLookup(nullptr); }
};

} // namespace

class TestExportCodecs : public QObject
{
    Q_OBJECT

private slots:
    void videoTable()
    {
        const QVariantList rows = Exporter::videoCodecs();
        QStringList ids;
        for (const QVariant& row : rows)
            ids.append(row.toMap().value(QStringLiteral("id")).toString());
        // The order is part of the check, since QStringList compares element by element.
        QCOMPARE(ids, QStringList({"av1_svt", "av1_svt_10", "ffv1", "h264", "h264_10", "h265", "h265_10", "h265_12",
                                   "mpeg4", "mpeg2", "vp8", "vp9", "vp9_10", "dnxhr", "dnxhr_10", "prores",
                                   "theora"}));

        const QVariantMap vp9 = Exporter::videoCodecById(QStringLiteral("vp9"));
        QCOMPARE(vp9.value("label").toString(), QStringLiteral("VP9"));
        QCOMPARE(vp9.value("defaultCrf").toInt(), 32);
        // Presets are strings even where they look like numbers, and defaultPreset is one of them.
        QCOMPARE(vp9.value("presets").toStringList(), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(vp9.value("defaultPreset").toString(), QStringLiteral("4"));
        QCOMPARE(vp9.value("container").toString(), QStringLiteral("webm"));
        QCOMPARE(vp9.value("supportsCrf").toBool(), true);
        QCOMPARE(vp9.value("supportsPreset").toBool(), true);
        // No guard is active, so this asks the linked libavcodec.
        QCOMPARE(vp9.value("available").toBool(), true);

        const QVariantMap prores = Exporter::videoCodecById(QStringLiteral("prores"));
        // A codec marked lossless offers neither bitrate nor CRF, and one without presets has an
        // empty default preset.
        QCOMPARE(prores.value("lossless").toBool(), true);
        QCOMPARE(prores.value("supportsBitrate").toBool(), false);
        QCOMPARE(prores.value("supportsCrf").toBool(), false);
        QCOMPARE(prores.value("presets").toStringList(), QStringList());
        QCOMPARE(prores.value("defaultPreset").toString(), QString());

        const QVariantMap mpeg4 = Exporter::videoCodecById(QStringLiteral("mpeg4"));
        // The opposite case to ProRes: bitrate is the only rate control on offer, and the codec is
        // not lossless.
        QCOMPARE(mpeg4.value("supportsCrf").toBool(), false);
        QCOMPARE(mpeg4.value("supportsBitrate").toBool(), true);
        QCOMPARE(mpeg4.value("lossless").toBool(), false);

        const QVariantMap svt = Exporter::videoCodecById(QStringLiteral("av1_svt"));
        QCOMPARE(svt.value("presets").toStringList().size(), 13);
        QCOMPARE(svt.value("presets").toStringList().last(), QStringLiteral("12"));
        // The presets of x265 are words, unlike the numbered ones of VP9 and SVT-AV1.
        QCOMPARE(Exporter::videoCodecById(QStringLiteral("h265_12")).value("presets").toStringList().first(),
                 QStringLiteral("ultrafast"));

        // QVariantMap returns its keys sorted, so a new key belongs at its alphabetical place in
        // this list.
        const QStringList keys = {"available", "container",      "defaultCrf", "defaultPreset",
                                  "id",        "label",          "lossless",   "presets",
                                  "supportsBitrate", "supportsCrf", "supportsPreset"};
        QCOMPARE(vp9.keys(), keys);
        // Ids are case-sensitive, and an unknown id gives an empty map.
        QVERIFY(Exporter::videoCodecById(QStringLiteral("H264")).isEmpty());
    }

    void audioTable()
    {
        const QVariantList rows = Exporter::audioCodecs();
        QStringList ids;
        for (const QVariant& row : rows)
            ids.append(row.toMap().value(QStringLiteral("id")).toString());
        // This order also decides the fallback: with aac hidden, defaultSettingsFollowAvailability
        // expects opus, the next row.
        QCOMPARE(ids, QStringList({"aac", "opus", "mp3", "ac3", "flac"}));
        const QVariantMap flac = Exporter::audioCodecById(QStringLiteral("flac"));
        // Audio rows carry no preset or rate control keys.
        QCOMPARE(flac.keys(), QStringList({"available", "container", "id", "label", "lossless"}));
        QCOMPARE(flac.value("lossless").toBool(), true);
        QCOMPARE(flac.value("container").toString(), QStringLiteral("mkv"));
        QCOMPARE(Exporter::audioCodecById(QStringLiteral("opus")).value("label").toString(), QStringLiteral("Opus"));
        QVERIFY(Exporter::audioCodecById(QStringLiteral("AAC")).isEmpty());
    }

    void defaultSettingsFollowAvailability()
    {
        const ExportSettings all = Exporter::defaultSettings();
        // With the real encoders present the defaults equal a plain ExportSettings, so this needs
        // a libavcodec that has the default video and audio encoders.
        QCOMPARE(all, ExportSettings());

        {
            LookupGuard guard(onlyVp9NoAac);
            const ExportSettings vp9 = Exporter::defaultSettings();
            QCOMPARE(vp9.videoCodecId, QStringLiteral("vp9"));
            // CRF and preset have to change along with the codec: 32 and "4" are the defaults of
            // the vp9 row, whereas the h264 values 23 and "medium" would not suit it.
            QCOMPARE(vp9.crf, 32);
            QCOMPARE(vp9.videoPreset, QStringLiteral("4"));
            QCOMPARE(vp9.audioCodecId, QStringLiteral("opus")); // first available audio row
            QCOMPARE(vp9.rateControl, QStringLiteral("crf"));
            // A codec without an encoder keeps its row and is only marked unavailable.
            QCOMPARE(Exporter::videoCodecById(QStringLiteral("h264")).value("available").toBool(), false);
        }
        {
            LookupGuard guard(nothing);
            const ExportSettings none = Exporter::defaultSettings();
            // With no encoder at all the result is still a complete set of settings, not empty
            // ids.
            QCOMPARE(none.videoCodecId, QStringLiteral("h264"));
            QCOMPARE(none.crf, 23);
            QCOMPARE(none.videoPreset, QStringLiteral("medium"));
            QCOMPARE(none.audioCodecId, QStringLiteral("aac"));
        }
        // Both guards are gone, so the real lookup must be back. It also shows that availability
        // is not kept from the earlier calls, which returned false for the same id.
        QCOMPARE(Exporter::videoCodecById(QStringLiteral("h264")).value("available").toBool(), true);
    }

    void settingsFromMap()
    {
        // Keys left out keep their defaults, and a number may arrive as text.
        const ExportSettings crfOnly = Exporter::settingsFromMap({{"crf", QStringLiteral("30")}});
        ExportSettings expected;
        expected.crf = 30;
        QCOMPARE(crfOnly, expected);

        const ExportSettings full = Exporter::settingsFromMap({{"targetHeight", 720},
                                                               {"videoCodecId", "H264"},
                                                               {"rateControl", "bitrate"},
                                                               {"videoBitrateKbps", "5000"},
                                                               {"videoPreset", ""},
                                                               {"audioCodecId", "flac"},
                                                               {"audioBitrateKbps", 320}});
        QCOMPARE(full.targetHeight, 720);
        QCOMPARE(full.videoCodecId, QStringLiteral("H264")); // not validated here
        QCOMPARE(full.rateControl, QStringLiteral("bitrate"));
        QCOMPARE(full.videoBitrateKbps, 5000);
        // A key that is present but empty replaces the default; only a missing key leaves it
        // alone.
        QCOMPARE(full.videoPreset, QString());
        QCOMPARE(full.audioCodecId, QStringLiteral("flac"));
        QCOMPARE(full.audioBitrateKbps, 320);
        // Not in the map, so it stays at the default even though bitrate control is chosen.
        QCOMPARE(full.crf, 23);
    }

    void scaleOptions_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("1080p project") << 1920 << 1080
                                       << QStringList{"Same as project \u00B7 1920\u00D71080", "720p \u00B7 1280\u00D7720",
                                                      "480p \u00B7 852\u00D7480"};
        QTest::newRow("4k project") << 3840 << 2160
                                    << QStringList{"Same as project \u00B7 3840\u00D72160", "1080p \u00B7 1920\u00D71080",
                                                   "720p \u00B7 1280\u00D7720", "480p \u00B7 852\u00D7480"};
        // Height decides the choice in portrait too. The widths 607.5, 405 and 270 become 608, 404
        // and 270, which fits rounding to the nearest integer and then lowering an odd result by
        // one.
        QTest::newRow("portrait") << 1080 << 1920
                                  << QStringList{"Same as project \u00B7 1080\u00D71920", "1080p \u00B7 608\u00D71080",
                                                 "720p \u00B7 404\u00D7720", "480p \u00B7 270\u00D7480"};
        // Sizes do not go below 2 x 2, and no preset is smaller than this project.
        QTest::newRow("1 x 1") << 1 << 1 << QStringList{"Same as project \u00B7 2\u00D72"};
        // A side of zero or less gives no options, not even the project's own size.
        QTest::newRow("no width") << 0 << 1080 << QStringList{};
        QTest::newRow("negative height") << 1920 << -1 << QStringList{};
    }

    void scaleOptions()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, labels);
        const QVariantList options = Exporter::scaleOptions(width, height);
        QStringList got;
        for (const QVariant& option : options)
            got.append(option.toMap().value("label").toString());
        QCOMPARE(got, labels);
    }

    void scaleOptionFields()
    {
        const QVariantList options = Exporter::scaleOptions(1920, 1080);
        QCOMPARE(options.size(), 3);
        const QVariantMap source = options[0].toMap();
        QCOMPARE(source.value("id").toString(), QStringLiteral("source"));
        // Target height 0 means the project's size; the real size is in width and height.
        QCOMPARE(source.value("targetHeight").toInt(), 0);
        QCOMPARE(source.value("width").toInt(), 1920);
        QCOMPARE(source.value("height").toInt(), 1080);
        QCOMPARE(source.value("videoBitrateKbps").toInt(), 16000);
        const QVariantMap p480 = options[2].toMap();
        QCOMPARE(p480.value("id").toString(), QStringLiteral("480p"));
        QCOMPARE(p480.value("targetHeight").toInt(), 480);
        QCOMPARE(p480.value("width").toInt(), 852);
        QCOMPARE(p480.value("videoBitrateKbps").toInt(), 4000);

        QCOMPARE(Exporter::scalePresets().size(), 4);
        // Checked before the next line dereferences the result, which is null for an unknown id.
        QVERIFY(Exporter::scalePresetById(QStringLiteral("720p")));
        QCOMPARE(Exporter::scalePresetById(QStringLiteral("720p"))->videoBitrateKbps, 8000);
        QVERIFY(!Exporter::scalePresetById(QStringLiteral("720P")));
    }

    void containers_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("container");
        // WebM needs both streams to fit: the same VP9 video with AAC goes to Matroska.
        QTest::newRow("vp9 opus") << "vp9" << "opus" << "webm";
        QTest::newRow("vp9 aac") << "vp9" << "aac" << "mkv";
        // Vorbis has no row in the audio table, yet the container rule knows it.
        QTest::newRow("vp8 vorbis") << "vp8" << "vorbis" << "webm";
        QTest::newRow("h264 aac") << "h264" << "aac" << "mp4";
        QTest::newRow("h264 mp3") << "h264" << "mp3" << "mp4";
        QTest::newRow("h264 flac") << "h264" << "flac" << "mkv";
        QTest::newRow("h264 opus") << "h264" << "opus" << "mkv";
        // The 10-bit variant has its own id and does not get the mp4 that plain h264 with AAC
        // gets. Unknown ids end up in mkv as well.
        QTest::newRow("h264_10 aac") << "h264_10" << "aac" << "mkv";
        QTest::newRow("unknown aac") << "nope" << "aac" << "mkv";
        QTest::newRow("prores flac") << "prores" << "flac" << "mkv";
    }

    void containers()
    {
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, container);
        QCOMPARE(Exporter::preferredContainer(video, audio), container);
    }

    void suffixesAndFilters()
    {
        QCOMPARE(Exporter::defaultSuffix("webm"), QStringLiteral("webm"));
        QCOMPARE(Exporter::defaultSuffix("mkv"), QStringLiteral("mkv"));
        // Matching is case-sensitive, and anything unrecognised falls back to mp4.
        QCOMPARE(Exporter::defaultSuffix("MKV"), QStringLiteral("mp4"));
        QCOMPARE(Exporter::defaultSuffix("mp4"), QStringLiteral("mp4"));
        QCOMPARE(Exporter::saveFilters("webm"), QStringList({"WebM video (*.webm)"}));
        // The filter of the requested container comes first, with the other of mkv and mp4 as the
        // alternative. WebM offers no alternative.
        QCOMPARE(Exporter::saveFilters("mkv"), QStringList({"Matroska video (*.mkv)", "MP4 video (*.mp4)"}));
        QCOMPARE(Exporter::saveFilters("mp4"), QStringList({"MP4 video (*.mp4)", "Matroska video (*.mkv)"}));
        QCOMPARE(Exporter::saveFilters("avi"), QStringList({"MP4 video (*.mp4)", "Matroska video (*.mkv)"}));
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestExportCodecs)
#include "tst_exportcodecs.moc"
