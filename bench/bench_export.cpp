// Export throughput against the ffmpeg tool on the same input, measured in the same run.
//  - Export: a 3 s 1920 x 1080 30 fps project of one generated H.264 clip with a 440 Hz tone (a video
//    and an audio clip of the same file), exported with h264 "medium" crf 23 and aac 192 kbit/s into an
//    mp4 through the export's frame compositor (GPU composition and read-back) and audio mixer.
//  - ExportDecodedFrames: the same export with frames and sound read straight from the clip by a
//    ClipReader, without composition: the exporter's own scaling, encoding and muxing.
//  - Reference: `ffmpeg -i clip -c:v libx264 -preset medium -crf 23 -g 60 -bf 2 -pix_fmt yuv420p
//    -c:a aac -b:a 192k out.mp4`.
// Counters: `fps` = exported frames per second; the ratios of the times are printed at the end.

#include "media/ClipReader.h"
#include "model/Project.h"
#include "render/ExportSource.h"
#include "render/Exporter.h"

#include "BenchMedia.h"
#include "RatioReporter.h"

#include <QGuiApplication>

#include <QDir>
#include <QElapsedTimer>

namespace {

constexpr int kFrames = 90;
constexpr ornik::TimeUs kDurationUs = 3000000;

QString benchClip()
{
    return BenchMedia::make(QStringLiteral("export-1920x1080-30fps-3s-tone.mp4"),
                            {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=3", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=3", "-c:v", "libx264", "-preset",
                             "veryfast", "-g", "60", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"});
}

// Frames and sound of one clip that fills the timeline.
class ClipSource : public ExportSource
{
public:
    explicit ClipSource(const QString& path) { reader_.open(path); }

    QImage frameAt(ornik::TimeUs timeUs) override
    {
        QImage image;
        reader_.readVideoFrameAt(timeUs, image, 1920, 1080);
        return image;
    }

    void mixAudio(ornik::TimeUs startUs, int frames, int sampleRate, float* out) override
    {
        reader_.readAudioInterleaved(startUs, frames, sampleRate, out);
    }

private:
    ClipReader reader_;
};

ornik::KeyframeTrack<double> constant(double value)
{
    ornik::KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

ornik::Project benchProject(const QString& clipPath)
{
    ornik::Project project;
    ornik::Clip video;
    video.id = QStringLiteral("video");
    video.type = ornik::ClipType::Video;
    video.path = clipPath;
    video.timelineDurationUs = kDurationUs;
    video.srcOutUs = kDurationUs;
    video.x = constant(0);
    video.y = constant(0);
    video.width = constant(1920);
    video.height = constant(1080);
    ornik::Clip audio = video;
    audio.id = QStringLiteral("audio");
    audio.type = ornik::ClipType::Audio;
    project.tracks.first().clips = {video};
    ornik::Track audioTrack;
    audioTrack.type = ornik::TrackType::Audio;
    audioTrack.clips = {audio};
    project.tracks.append(audioTrack);
    return project;
}

ExportSettings benchSettings()
{
    ExportSettings settings = Exporter::defaultSettings();
    settings.videoCodecId = QStringLiteral("h264");
    settings.videoPreset = QStringLiteral("medium");
    settings.crf = 23;
    settings.audioCodecId = QStringLiteral("aac");
    settings.audioBitrateKbps = 192;
    return settings;
}

void BM_Export(benchmark::State& state)
{
    const QString clip = benchClip();
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input clip");
        return;
    }
    const ornik::Project project = benchProject(clip);
    const QString out = QDir(BenchMedia::folder()).filePath(QStringLiteral("export-ours.mp4"));
    for (auto _ : state) {
        QString error;
        if (!Exporter::run(project, benchSettings(), out, &error, {})) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ExportDecodedFrames(benchmark::State& state)
{
    const QString clip = benchClip();
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input clip");
        return;
    }
    const ornik::Project project = benchProject(clip);
    const QString out = QDir(BenchMedia::folder()).filePath(QStringLiteral("export-decoded.mp4"));
    for (auto _ : state) {
        ClipSource source(clip);
        QString error;
        if (!Exporter::run(project, benchSettings(), out, &error, {}, source)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FfmpegTool(benchmark::State& state)
{
    const QString clip = benchClip();
    const QString out = QDir(BenchMedia::folder()).filePath(QStringLiteral("export-ffmpeg.mp4"));
    for (auto _ : state) {
        if (!BenchMedia::runTool({"-y", "-i", clip, "-c:v", "libx264", "-preset", "medium", "-crf", "23", "-g", "60", "-bf", "2",
                      "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", out})) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportDecodedFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FfmpegTool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_Export/iterations:3/real_time", "BM_FfmpegTool/iterations:3/real_time"},
                            {"BM_ExportDecodedFrames/iterations:3/real_time", "BM_FfmpegTool/iterations:3/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
