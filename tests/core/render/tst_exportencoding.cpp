/*
 * Checks the arithmetic and the encoder setup of an export without encoding a picture or writing a
 * file. The plan tests build a one-clip project, pass it through ExportRunPlan::make and compare
 * the sizes, frame times and audio targets it works out. The codec tests look up a row by its id,
 * let ExportEncoderSetup fill a context that is not opened, and read the fields and private
 * options back. The last tests convert float samples and read them back from an AVFrame. A slot
 * ending in _data fills the table for the slot of the same name, so its column names and types
 * must match the QFETCH lines there.
 */
#include "model/Project.h"
#include "render/ExportAudioFrame.h"
#include "render/ExportCodecs.h"
#include "render/ExportEncoderSetup.h"
#include "render/ExportRunPlan.h"
#include "render/ExportSettings.h"
#include "render/Exporter.h"

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;

namespace {

// Relies on a new Project already having a first track. The length of the single clip is what
// gives the timeline its duration, so 0 stands for a timeline with no length.
Project projectOf(int width, int height, int fps, TimeUs durationUs, int sampleRate = 48000)
{
    Project project;
    project.width = width;
    project.height = height;
    project.fps = fps;
    project.sampleRate = sampleRate;
    Clip clip;
    clip.type = ClipType::Video;
    clip.timelineDurationUs = durationUs;
    project.tracks.first().clips.append(clip);
    return project;
}

// An encoder context of the row's first available encoder, configured as the export would.
FfmpegPtr<AVCodecContext> videoContext(const QString& id, const ExportSettings& settings)
{
    // An unknown id and a row without an available encoder both end as a null pointer. The row is
    // dereferenced only once a context exists, which implies that the row was found.
    const VideoCodecDef* row = findVideoCodecDef(id);
    const AVCodec* codec = row ? Exporter::findEncoder(row->encoders) : nullptr;
    FfmpegPtr<AVCodecContext> context(codec ? avcodec_alloc_context3(codec) : nullptr);
    // The 30 and the 640 x 360 given here are what rateControl() expects back as the time base,
    // frame rate and width.
    if (context)
        ExportEncoderSetup::configureVideo(context.get(), *row, settings, 30, QSize(640, 360), false);
    return context;
}

QByteArray privateOption(AVCodecContext* context, const char* name)
{
    uint8_t* value = nullptr;
    if (av_opt_get(context->priv_data, name, 0, &value) < 0)
        return "<none>";
    // av_opt_get allocates the text. QByteArray takes a copy, so the buffer can be freed before
    // returning.
    const QByteArray text(reinterpret_cast<const char*>(value));
    av_free(value);
    return text;
}

} // namespace

class TestExportEncoding : public QObject
{
    Q_OBJECT

private slots:
    // The width follows the height asked for, and both come out even: 721 gives 1920 x 721 / 1080
    // = 1281.8, so 1282, while 721 itself goes down to 720. A target of 0 or less keeps the
    // project's height. Both sides are limited with the shape kept: 7680 x 16 at 4320 high would
    // be 2,073,600 wide, so the width limit holds it at 7680 x 16.
    void outputSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("targetHeight");
        QTest::addColumn<QSize>("size");
        QTest::newRow("project height") << 1920 << 1080 << 0 << QSize(1920, 1080);
        QTest::newRow("negative target") << 1920 << 1080 << -5 << QSize(1920, 1080);
        QTest::newRow("720") << 1920 << 1080 << 720 << QSize(1280, 720);
        QTest::newRow("721") << 1920 << 1080 << 721 << QSize(1282, 720);
        QTest::newRow("upscale") << 1280 << 720 << 1080 << QSize(1920, 1080);
        QTest::newRow("1 x 1") << 1 << 1 << 0 << QSize(2, 2);
        QTest::newRow("portrait 480") << 1080 << 1920 << 480 << QSize(270, 480);
        QTest::newRow("99999 lowered to the largest project") << 1920 << 1080 << 99999 << QSize(7680, 4320);
        QTest::newRow("int max") << 1920 << 1080 << std::numeric_limits<int>::max() << QSize(7680, 4320);
        QTest::newRow("portrait 99999") << 1080 << 1920 << 99999 << QSize(2430, 4320);
        QTest::newRow("wide 99999") << 7680 << 16 << 99999 << QSize(7680, 16);
        QTest::newRow("1 x 1 at 99999") << 1 << 1 << 99999 << QSize(4320, 4320);
    }

    void outputSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, targetHeight);
        QFETCH(QSize, size);
        QCOMPARE(ExportRunPlan::make(projectOf(width, height, 30, 1000000), targetHeight).outputSize, size);
    }

    // Each time is worked out from the frame's index and rounded to the nearest microsecond.
    // Adding up a rounded step would drift: 299 steps of 33,333 give 9,966,567, which is 100 short
    // of the 9,966,667 expected here.
    void frameTimesAndProgress()
    {
        const ExportRunPlan plan = ExportRunPlan::make(projectOf(1920, 1080, 30, 10 * kUsPerSecond), 0);
        QCOMPARE(plan.frameCount, 300);
        QCOMPARE(plan.frameTimeUs(0), 0);
        QCOMPARE(plan.frameTimeUs(1), 33333);
        QCOMPARE(plan.frameTimeUs(2), 66667);
        QCOMPARE(plan.frameTimeUs(299), 9966667);
        QCOMPARE(plan.progressBefore(0), 0.0);
        QCOMPARE(plan.progressBefore(1), 1.0 / 300.0);
        QCOMPARE(plan.progressBefore(299), 299.0 / 300.0);
        // Progress is what was done before a frame, so even the last frame reports less than 1.
        QVERIFY(plan.progressBefore(plan.frameCount - 1) < 1.0);

        // Frame rate and sample rate fall back; an empty timeline still plans one frame.
        Project odd = projectOf(640, 360, 0, 0, 0);
        // A rate of 0 gives no frame length to divide by, hence the 1 fps. With no duration there
        // is one picture and no sound at all.
        const ExportRunPlan fallback = ExportRunPlan::make(odd, 0);
        QCOMPARE(fallback.fps, 1);
        QCOMPARE(fallback.sampleRate, 48000);
        QCOMPARE(fallback.durationUs, 0);
        QCOMPARE(fallback.frameCount, 1);
        QCOMPARE(fallback.audioFrames, 0);
    }

    // 48,000 / 30 and 44,100 / 30 divide evenly, 48,000 / 7 does not. The odd length has 152,444
    // samples: 103 steps of 1,470 and a shorter one of 1,034. The 1,001 µs row has 48 samples, far
    // fewer than the 2,000 a frame could take.
    void audioPerFrame_data()
    {
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<qint64>("durationUs");
        QTest::newRow("30 fps 48 kHz") << 30 << 48000 << qint64(10 * kUsPerSecond);
        QTest::newRow("7 fps 48 kHz") << 7 << 48000 << qint64(10 * kUsPerSecond);
        QTest::newRow("30 fps 44.1 kHz, odd length") << 30 << 44100 << qint64(3456789);
        QTest::newRow("24 fps 48 kHz, short") << 24 << 48000 << qint64(1001);
    }

    // Walks the plan frame by frame with a running total, mixing the difference between the target
    // after a frame and what was mixed before. Since the targets are totals, rounding cannot add
    // up, and the last one must land on audioFrames exactly.
    void audioPerFrame()
    {
        QFETCH(int, fps);
        QFETCH(int, sampleRate);
        QFETCH(qint64, durationUs);
        const ExportRunPlan plan = ExportRunPlan::make(projectOf(640, 360, fps, durationUs, sampleRate), 0);
        QCOMPARE(plan.audioFrames, qint64(std::llround(double(sampleRate) * double(durationUs) / 1e6)));

        const qint64 whole = sampleRate / fps;
        const bool exact = sampleRate % fps == 0;
        qint64 mixed = 0;
        for (qint64 i = 0; i < plan.frameCount; ++i) {
            const qint64 target = plan.audioTargetAfter(i);
            const qint64 step = target - mixed;
            // The step that reaches the end of the sound may be cut short, so the regular step
            // size is checked only before it.
            if (target < plan.audioFrames) {
                if (exact)
                    QCOMPARE(step, whole);
                else
                    QVERIFY2(step == whole || step == whole + 1, qPrintable(QString::number(step)));
            }
            // Holds for the closing steps too: a frame may add no sound, but the target never goes
            // back.
            QVERIFY(step >= 0);
            mixed = target;
        }
        QCOMPARE(mixed, plan.audioFrames);
    }

    void sevenFpsSteps()
    {
        // The targets round down: 48,000 / 7 is 6,857.14, so after five frames the total is 34,285
        // and after six 41,142, a step of 6,857. The seventh must then make up the lost fractions
        // with 6,858.
        const ExportRunPlan plan = ExportRunPlan::make(projectOf(640, 360, 7, 10 * kUsPerSecond), 0);
        QCOMPARE(plan.audioTargetAfter(0), 6857);
        QCOMPARE(plan.audioTargetAfter(5) - plan.audioTargetAfter(4), 6857);
        QCOMPARE(plan.audioTargetAfter(6) - plan.audioTargetAfter(5), 6858); // 48,000 after 7 frames
        QCOMPARE(plan.audioTargetAfter(6), 48000);
        QCOMPARE(ExportRunPlan::make(projectOf(640, 360, 30, kUsPerSecond), 0).audioTargetAfter(0), 1600);
    }

    // One settings object is changed from case to case, so the order matters: a value set for one
    // codec still applies to the next unless it is set again.
    void rateControl()
    {
        ExportSettings settings;
        settings.crf = 18;
        // Both a crf and a bit rate are given; without a choice of rate control the crf counts and
        // the bit rate stays 0.
        settings.videoBitrateKbps = 12000;
        auto h264 = videoContext("h264", settings);
        QVERIFY(h264);
        QCOMPARE(h264->bit_rate, 0);
        double crf = 0;
        QCOMPARE(av_opt_get_double(h264->priv_data, "crf", 0, &crf), 0);
        QCOMPARE(crf, 18.0);
        QCOMPARE(privateOption(h264.get(), "preset"), QByteArray("medium"));
        QCOMPARE(h264->time_base.num, 1);
        QCOMPARE(h264->time_base.den, 30);
        QCOMPARE(h264->framerate.num, 30);
        // Two seconds of pictures at 30 fps.
        QCOMPARE(h264->gop_size, 60);
        QCOMPARE(h264->max_b_frames, 2);
        QCOMPARE(h264->pix_fmt, AV_PIX_FMT_YUV420P);
        QCOMPARE(h264->width, 640);

        settings.crf = 32;
        settings.videoPreset.clear();
        auto vp9 = videoContext("vp9", settings);
        QVERIFY(vp9);
        QCOMPARE(privateOption(vp9.get(), "crf"), QByteArray("32"));
        QCOMPARE(vp9->bit_rate, 0);
        QCOMPARE(privateOption(vp9.get(), "cpu-used"), QByteArray("4")); // the row's default preset
        int64_t deadline = -1;
        av_opt_get_int(vp9->priv_data, "deadline", 0, &deadline);
        QCOMPARE(deadline, int64_t(1000000)); // "good"

        settings.videoPreset = QStringLiteral("2");
        auto vp8 = videoContext("vp8", settings);
        QVERIFY(vp8);
        QCOMPARE(privateOption(vp8.get(), "cpu-used"), QByteArray("2"));

        settings.videoPreset = QStringLiteral("8");
        settings.crf = 40;
        auto svt = videoContext("av1_svt_10", settings);
        QVERIFY(svt);
        QCOMPARE(privateOption(svt.get(), "crf"), QByteArray("40"));
        QCOMPARE(privateOption(svt.get(), "preset"), QByteArray("8"));
        QCOMPARE(svt->pix_fmt, AV_PIX_FMT_YUV420P10LE);

        // Bitrate-only rows take the bit rate whatever the rate control, raised to at least 100 kbit/s.
        settings.videoBitrateKbps = 50;
        auto mpeg4 = videoContext("mpeg4", settings);
        QVERIFY(mpeg4);
        QCOMPARE(mpeg4->bit_rate, 100000);
        settings.videoBitrateKbps = 8000;
        settings.rateControl = QStringLiteral("bitrate");
        auto h265 = videoContext("h265", settings);
        QVERIFY(h265);
        QCOMPARE(h265->bit_rate, 8000000);
        // The crf of 40 is still in the settings but must not be passed on in bitrate mode; -1 is
        // the encoder's own value for unset.
        QCOMPARE(privateOption(h265.get(), "crf"), QByteArray("-1.000000"));

        // Quality fixed by the encoder: neither a bit rate nor a crf.
        const auto defaultBitRate = [](const AVCodecContext* context) {
            return FfmpegPtr<AVCodecContext>(avcodec_alloc_context3(context->codec))->bit_rate;
        };
        settings.rateControl = QStringLiteral("crf");
        // ProRes is tried in crf mode and FFV1 in bitrate mode, with 8,000 kbit/s set in both.
        auto prores = videoContext("prores", settings);
        QVERIFY(prores);
        QCOMPARE(prores->bit_rate, defaultBitRate(prores.get()));
        QCOMPARE(privateOption(prores.get(), "crf"), QByteArray("<none>"));
        settings.rateControl = QStringLiteral("bitrate");
        auto ffv1 = videoContext("ffv1", settings);
        QVERIFY(ffv1);
        QCOMPARE(ffv1->bit_rate, defaultBitRate(ffv1.get()));

        // DNxHR rows pick the profile their label names.
        auto dnxhr = videoContext("dnxhr", settings);
        QCOMPARE(privateOption(dnxhr.get(), "profile"), QByteArray("3")); // dnxhr_hq
        auto dnxhr10 = videoContext("dnxhr_10", settings);
        QCOMPARE(privateOption(dnxhr10.get(), "profile"), QByteArray("4")); // dnxhr_hqx
    }

    void audioFormats_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("format");
        QTest::addColumn<qint64>("bitRate");
        QTest::newRow("aac") << "aac" << int(AV_SAMPLE_FMT_FLTP) << qint64(192000);
        QTest::newRow("opus") << "opus" << int(AV_SAMPLE_FMT_S16) << qint64(192000);
        QTest::newRow("flac") << "flac" << int(AV_SAMPLE_FMT_S16) << qint64(-1); // left at the default
        QTest::newRow("mp3") << "mp3" << int(AV_SAMPLE_FMT_FLTP) << qint64(192000);
        QTest::newRow("ac3") << "ac3" << int(AV_SAMPLE_FMT_FLTP) << qint64(192000);
    }

    void audioFormats()
    {
        QFETCH(QString, id);
        QFETCH(int, format);
        QFETCH(qint64, bitRate);
        const AudioCodecDef* row = findAudioCodecDef(id);
        QVERIFY(row);
        const AVCodec* codec = Exporter::findEncoder(row->encoders);
        QVERIFY(codec);
        FfmpegPtr<AVCodecContext> context(avcodec_alloc_context3(codec));
        // Has to be read before configureAudio, which may overwrite it.
        const qint64 defaultBitRate = context->bit_rate;
        ExportEncoderSetup::configureAudio(context.get(), *row, ExportSettings(), 48000, true);
        QCOMPARE(int(context->sample_fmt), format);
        QCOMPARE(context->bit_rate, bitRate < 0 ? defaultBitRate : bitRate);
        QCOMPARE(context->ch_layout.nb_channels, 2);
        QCOMPARE(context->sample_rate, 48000);
        QCOMPARE(context->time_base.den, 48000);
        // Follows from the last argument, true, in the call above.
        QVERIFY(context->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
        // The chosen format must be one that fill() can write, or the encoder would get no sound.
        QVERIFY(ExportAudioFrame::supports(context->sample_fmt));

        // 8 kbit/s is raised to 32, so 32,000 bit/s; a lossless row ignores the setting.
        ExportSettings low;
        low.audioBitrateKbps = 8;
        FfmpegPtr<AVCodecContext> lowContext(avcodec_alloc_context3(codec));
        ExportEncoderSetup::configureAudio(lowContext.get(), *row, low, 48000, false);
        QCOMPARE(lowContext->bit_rate, row->lossless ? defaultBitRate : 32000);
    }

    // Scales by 32,767 after limiting to -1 to 1 and cuts toward zero: 0.5 gives 16,383.5, so
    // 16,383, and -0.5 mirrors it. NaN has no defined integer value in C++, so it must be caught
    // and ends at the lower limit.
    void sampleConversion()
    {
        QCOMPARE(ExportAudioFrame::toS16(1.5f), 32767);
        QCOMPARE(ExportAudioFrame::toS16(1.0f), 32767);
        QCOMPARE(ExportAudioFrame::toS16(0.5f), 16383);
        QCOMPARE(ExportAudioFrame::toS16(-0.5f), -16383);
        QCOMPARE(ExportAudioFrame::toS16(-1.0f), -32767);
        QCOMPARE(ExportAudioFrame::toS16(-3.0f), -32767);
        QCOMPARE(ExportAudioFrame::toS16(std::nanf("")), -32767);
        QCOMPARE(ExportAudioFrame::toS16(0.0f), 0);
    }

    void fillFrames_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("flt") << int(AV_SAMPLE_FMT_FLT);
        QTest::newRow("fltp") << int(AV_SAMPLE_FMT_FLTP);
        QTest::newRow("s16") << int(AV_SAMPLE_FMT_S16);
        QTest::newRow("s16p") << int(AV_SAMPLE_FMT_S16P);
    }

    void fillFrames()
    {
        QFETCH(int, format);
        const auto sampleFormat = AVSampleFormat(format);
        // Three stereo frames, left and right in turn. The 1.5 is out of range: the float formats
        // must keep it, the 16-bit ones limit it to 32,767.
        const float block[] = {1.5f, -1.0f, 0.5f, -0.25f, 0.0f, 0.75f};
        FfmpegPtr<AVFrame> frame(av_frame_alloc());
        // Format, sample count and channel layout must be set before av_frame_get_buffer, which
        // sizes the planes from them.
        frame->format = sampleFormat;
        frame->nb_samples = 3;
        frame->sample_rate = 48000;
        av_channel_layout_default(&frame->ch_layout, 2);
        QCOMPARE(av_frame_get_buffer(frame.get(), 0), 0);
        QVERIFY(ExportAudioFrame::fill(frame.get(), sampleFormat, block, 3));

        const bool planar = av_sample_fmt_is_planar(sampleFormat);
        const bool s16 = av_get_packed_sample_fmt(sampleFormat) == AV_SAMPLE_FMT_S16;
        for (int i = 0; i < 3; ++i) {
            for (int channel = 0; channel < 2; ++channel) {
                // For i = 2 and channel 1, a planar frame holds the sample in plane 1 at index 2,
                // a packed one in plane 0 at index 5. Both must equal block[5], 0.75.
                const int index = planar ? i : 2 * i + channel;
                const uint8_t* plane = frame->data[planar ? channel : 0];
                const float in = block[2 * i + channel];
                if (s16)
                    QCOMPARE(reinterpret_cast<const int16_t*>(plane)[index], ExportAudioFrame::toS16(in));
                else
                    QCOMPARE(reinterpret_cast<const float*>(plane)[index], in);
            }
        }
        // A format that fill() does not write is reported by its return value.
        QVERIFY(!ExportAudioFrame::fill(frame.get(), AV_SAMPLE_FMT_S32, block, 3));
    }
};

QTEST_GUILESS_MAIN(TestExportEncoding)
#include "tst_exportencoding.moc"
