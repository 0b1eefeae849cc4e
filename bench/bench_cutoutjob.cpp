// The cut-out job's frame loop without the model: 10 s of 640 x 360 video at 30 fps read through the
// reader pool, encoded, tracked and written as a matte by MatteWriter, with a segmenter that answers at
// once with an empty mask.
//  - forwardLoop: seeded on frame 0, every read a step forwards (no seek per frame);
//  - seededMidway: seeded on frame 150, so frames 149 ... 0 are read backwards (one seek each);
// both against their outside reference ffmpegScaled, `ffmpeg -i f -vf fps=30,scale=640:360 -f null -`, less
// the tool's start-up (a trivial run right after it, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`):
// the job runs in this process.
#include "controller/AppController.h"

#include "model/Project.h"

#include "BenchMedia.h"
#include "RatioReporter.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

constexpr ornik::TimeUs kSourceUs = 10 * 1000000LL;

QString benchVideo()
{
    return BenchMedia::make(QStringLiteral("cutout-640x360-30fps-10s.mp4"),
                            {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=30:d=10", "-c:v", "libx264", "-pix_fmt",
                             "yuv420p", "-g", "60"});
}

void videoTimeline(AppController& c, const QString& path)
{
    ornik::Clip clip;
    clip.id = QStringLiteral("subject");
    clip.path = path;
    clip.srcOutUs = kSourceUs;
    clip.timelineDurationUs = kSourceUs;
    ornik::Track track;
    track.clips = {clip};
    ornik::Project& p = AppControllerTestAccess::project(c);
    p.tracks = {track};
    p.width = 640;
    p.height = 360;
    p.fps = 30;
}

// The real reads; a segmenter that answers at once.
JobEngines engines()
{
    JobEngines e = JobEngines::real();
    const auto mask = [](const ornik::Sam2Embedding& embedding) {
        QImage image(embedding.sourceSize, QImage::Format_Grayscale8);
        image.fill(0);
        return ornik::Sam2MaskResult{image, 0.0, 0.0f, true, true, {}};
    };
    e.segmenter.available = [] { return true; };
    e.segmenter.lastError = [] { return QString(); };
    e.segmenter.encode = [](const QImage& frame) {
        ornik::Sam2Embedding embedding;
        embedding.sourceSize = frame.size();
        embedding.valid = true;
        return embedding;
    };
    e.segmenter.newTrack = [mask] {
        return std::optional<JobEngines::SegmentTrack>(JobEngines::SegmentTrack{
            [mask](const ornik::Sam2Embedding& embedding, const ornik::Sam2Prompt&) { return mask(embedding); },
            mask});
    };
    return e;
}

void runJob(benchmark::State& state, std::optional<ornik::TimeUs> seedSourceUs)
{
    const QString path = benchVideo();
    ControllerFixture fixture;
    auto c = fixture.make();
    c->setJobEngines(engines());
    const QVariantList points{QVariantMap{{QStringLiteral("x"), 0.5}, {QStringLiteral("y"), 0.5}}};
    for (auto _ : state) {
        videoTimeline(*c, path);
        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        const auto start = std::chrono::steady_clock::now();
        AppControllerTestAccess::startSegmentation(*c, 0, 0, points, QStringLiteral("template"), seedSourceUs);
        if (!finished.wait(300000) || !finished.first().at(0).toBool())
            state.SkipWithError("the job failed");
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void forwardLoop(benchmark::State& state)
{
    runJob(state, std::nullopt);
}

void seededMidway(benchmark::State& state)
{
    runJob(state, kSourceUs / 2);
}

void ffmpegScaled(benchmark::State& state)
{
    const QString path = benchVideo();
    for (auto _ : state) {
        if (!BenchMedia::timeToolIteration(state, {"-i", path, "-vf", "fps=30,scale=640:360", "-f", "null", "-"}))
            break;
    }
}

} // namespace

BENCHMARK(forwardLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(seededMidway)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ffmpegScaled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (benchVideo().isEmpty()) {
        std::fprintf(stderr, "could not make the video file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"forwardLoop/iterations:3/manual_time", "ffmpegScaled/iterations:3/manual_time"},
        {"seededMidway/iterations:3/manual_time", "ffmpegScaled/iterations:3/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
