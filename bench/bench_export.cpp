// Export throughput against the ffmpeg tool, measured in the same run. Every export is H.264 "medium"
// crf 23 with AAC 192 kbit/s into an mp4 at 1920 x 1080 30 fps; every reference is
//   `ffmpeg -i clip -c:v libx264 -preset medium -crf 23 -g 60 -bf 2 -pix_fmt yuv420p -c:a aac -b:a 192k out.mp4`
// on one clip as long as the timeline, the limit the encoder sets, less the tool's start-up (a trivial run
// right after each run, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`): our in-process exports start
// nothing. The frame count and the duration of every output are checked with ffprobe, so that both sides
// are seen to do the same work.
//  - Export: a 3 s project of one generated H.264 clip with a 440 Hz tone (its own sound), through
//    the export's frame compositor (GPU composition and read-back) and audio mixer.
//  - ExportDecodedFrames: the same export with frames and sound read straight from the clip by a
//    ClipReader, without composition: the exporter's own scaling, encoding and muxing.
//  - ExportTimeline: 11 s (330 frames) of two 6 s clips with sound, the second starting at 5 s with a
//    1 s crossfade, and a text title over the first 3 s; against the tool on an 11 s clip.
//  - ExportTimelineProcess, MeltTimeline and EncoderFloorTimeline: the same timeline rendered by three
//    processes, timed in interleaved rounds (each round runs the three in turn, the order turning by one
//    each round, so every round sees one load): our export as a process of its own, this benchmark started
//    again with --export-timeline-once; the peer engine `melt` rendering the same timeline (the same clips,
//    a 30-frame luma mix of video and a mix of sound, a pango title composited over the first 90 frames)
//    with the same encoder settings; and the encoder's own limit, the tool encoding the timeline's 330
//    frames (our export at crf 0, lossless, decoded once to raw yuv420p in the media folder: the very
//    pictures our export encodes) with the same x264 settings and no sound. Each run is timed from
//    start to exit and followed by the same program's trivial run, a one-frame encode with the same
//    encoder (--export-frame-once, melt on a one-frame colour producer, the tool stopped after one
//    frame), whose time, the start-up (`start_up_s`), is taken off, so the sides compare the work
//    alone. Each benchmark's time is the median of its rounds (`min_s`, `max_s`
//    their range); `cpu_s` is the median CPU time (user and system, less the trivial run's), which the
//    load moves less than the wall time; `with_start_up_s` the median time with start-up; `peak_rss_mb`
//    the peak resident memory (GNU time). After the ratios of the medians, the median and the range of the
//    rounds' own ratios are printed with the load average the rounds ran under.
// Counters: `fps` = exported frames per second; the ratios of the times and of the peak memory are
// printed at the end.

#include "media/ClipReader.h"
#include "model/Project.h"
#include "render/ExportSource.h"
#include "render/Exporter.h"

#include "BenchExportSettings.h"
#include "BenchMedia.h"
#include "RatioReporter.h"

#include <QGuiApplication>

#include <QDir>
#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

using namespace ornik;

namespace {

constexpr int kFps = 30;
constexpr ornik::TimeUs kClipUs = 3000000;
constexpr ornik::TimeUs kTimelineClipUs = 6000000;
constexpr ornik::TimeUs kCrossfadeUs = 1000000;
constexpr ornik::TimeUs kTimelineUs = 2 * kTimelineClipUs - kCrossfadeUs;
constexpr ornik::TimeUs kTitleUs = 3000000;

int framesOf(ornik::TimeUs durationUs)
{
    return int(durationUs * kFps / 1000000);
}

// `seconds` of generated 1080p30 H.264 (a key frame every 2 s) with a stereo AAC tone.
QString clipOf(const char* pattern, int toneHz, int seconds)
{
    const QString name = QStringLiteral("export-1920x1080-30fps-%1s-%2-%3hz.mp4").arg(seconds).arg(pattern).arg(toneHz);
    return BenchMedia::make(name, {"-f", "lavfi", "-i", QStringLiteral("%1=s=1920x1080:r=30:d=%2").arg(pattern).arg(seconds),
                                   "-f", "lavfi", "-i",
                                   QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2").arg(toneHz).arg(seconds),
                                   "-c:v", "libx264", "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p", "-c:a",
                                   "aac", "-ac", "2"});
}

// Frames and sound of one clip that fills the timeline; pictures and sound are asked for on two
// threads, so each has a reader of its own.
class ClipSource : public ornik::ExportSource
{
public:
    explicit ClipSource(const QString& path)
    {
        videoReader_.open(path);
        audioReader_.open(path);
    }

    QImage frameAt(ornik::TimeUs timeUs) override
    {
        QImage image;
        videoReader_.readVideoFrameAt(timeUs, image, 1920, 1080);
        return image;
    }

    void mixAudio(ornik::TimeUs startUs, int frames, int sampleRate, float* out) override
    {
        audioReader_.readAudioInterleaved(startUs, frames, sampleRate, out);
    }

private:
    ornik::ClipReader videoReader_;
    ornik::ClipReader audioReader_;
};

ornik::KeyframeTrack<double> constant(double value)
{
    ornik::KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

// A full-frame video clip of the whole source, with its own sound.
ornik::Clip videoClip(const QString& id, const QString& path, ornik::TimeUs startUs, ornik::TimeUs durationUs)
{
    ornik::Clip clip;
    clip.id = id;
    clip.type = ornik::ClipType::Video;
    clip.path = path;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    clip.x = constant(0);
    clip.y = constant(0);
    clip.width = constant(1920);
    clip.height = constant(1080);
    return clip;
}

ornik::Project oneClipProject(const QString& clipPath)
{
    ornik::Project project;
    project.tracks.first().clips = {videoClip(QStringLiteral("video"), clipPath, 0, kClipUs)};
    return project;
}

// Title track above a video track of two clips that overlap by the crossfade.
ornik::Project timelineProject(const QString& firstPath, const QString& secondPath)
{
    ornik::Project project;
    ornik::Track& video = project.tracks.first();
    video.clips = {videoClip(QStringLiteral("first"), firstPath, 0, kTimelineClipUs),
                   videoClip(QStringLiteral("second"), secondPath, kTimelineClipUs - kCrossfadeUs, kTimelineClipUs)};
    ornik::Transition crossfade;
    crossfade.id = QStringLiteral("crossfade");
    crossfade.fromClipId = QStringLiteral("first");
    crossfade.toClipId = QStringLiteral("second");
    crossfade.kind = QStringLiteral("crossfade");
    video.transitions = {crossfade};

    ornik::Track titles;
    titles.type = ornik::TrackType::Text;
    ornik::Clip title;
    title.id = QStringLiteral("title");
    title.type = ornik::ClipType::Text;
    title.textContent = QStringLiteral("Export benchmark title");
    title.timelineDurationUs = kTitleUs;
    titles.clips = {title};
    project.tracks.prepend(titles);
    return project;
}

// Skips the benchmark unless ffprobe finds `durationUs` worth of frames in `path` and a duration
// within two frames of it; reports both as counters.
bool checkOutput(benchmark::State& state, const QString& path, ornik::TimeUs durationUs)
{
    const BenchMedia::ProbedVideo probed = BenchMedia::probeVideo(path);
    state.counters["frames"] = double(probed.frames);
    state.counters["duration_s"] = probed.durationSeconds;
    if (probed.frames != framesOf(durationUs) || std::abs(probed.durationSeconds - durationUs / 1e6) > 2.0 / kFps) {
        state.SkipWithError(qPrintable(QStringLiteral("ffprobe finds %1 frames and %2 s in %3")
                                           .arg(probed.frames)
                                           .arg(probed.durationSeconds)
                                           .arg(path)));
        return false;
    }
    return true;
}

void reportFps(benchmark::State& state, ornik::TimeUs durationUs)
{
    state.counters["fps"] =
        benchmark::Counter(double(framesOf(durationUs)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Exports `project` into `outName` through the frame compositor, or through `source` when set.
void exportProject(benchmark::State& state, const ornik::Project& project, const QString& outName,
                   const QString& decodedClip = {})
{
    const QString out = QDir(BenchMedia::folder()).filePath(outName);
    for (auto _ : state) {
        QString error;
        bool exported = false;
        if (decodedClip.isEmpty()) {
            exported = ornik::Exporter::run(project, BenchExport::settings(), out, &error, {});
        } else {
            ClipSource source(decodedClip);
            exported = ornik::Exporter::run(project, BenchExport::settings(), out, &error, {}, source);
        }
        if (!exported) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    if (checkOutput(state, out, project.durationUs()))
        reportFps(state, project.durationUs());
}

// The tool re-encoding `clip` with the export's settings into `outName`, timed without its start-up.
void reencode(benchmark::State& state, const QString& clip, const QString& outName, ornik::TimeUs durationUs)
{
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input clip");
        return;
    }
    const QString out = QDir(BenchMedia::folder()).filePath(outName);
    for (auto _ : state) {
        if (!BenchMedia::timeToolIteration(state, {"-y", "-i", clip, "-c:v", "libx264", "-preset", "medium", "-crf", "23",
                                                   "-g", "60", "-bf", "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                                                   "192k", out}))
            return;
    }
    if (checkOutput(state, out, durationUs))
        reportFps(state, durationUs);
}

QString oneClip()
{
    return clipOf("testsrc2", 440, 3);
}

void BM_Export(benchmark::State& state)
{
    const QString clip = oneClip();
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input clip");
        return;
    }
    exportProject(state, oneClipProject(clip), QStringLiteral("export-ours.mp4"));
}

void BM_ExportDecodedFrames(benchmark::State& state)
{
    const QString clip = oneClip();
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input clip");
        return;
    }
    exportProject(state, oneClipProject(clip), QStringLiteral("export-decoded.mp4"), clip);
}

void BM_FfmpegTool(benchmark::State& state)
{
    reencode(state, oneClip(), QStringLiteral("export-ffmpeg.mp4"), kClipUs);
}

void BM_ExportTimeline(benchmark::State& state)
{
    const QString first = clipOf("testsrc2", 440, 6);
    const QString second = clipOf("testsrc", 660, 6);
    if (first.isEmpty() || second.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input clips");
        return;
    }
    exportProject(state, timelineProject(first, second), QStringLiteral("export-timeline-ours.mp4"));
}

void BM_FfmpegToolTimeline(benchmark::State& state)
{
    reencode(state, clipOf("testsrc2", 440, 11), QStringLiteral("export-timeline-ffmpeg.mp4"), kTimelineUs);
}

// What a child process took: wall time from spawn to exit, its CPU time (user and system) and its peak
// resident memory.
struct ChildRun
{
    bool ok = false;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    double peakMb = 0.0;
};

// Runs `program args` with its output thrown away. The CPU time and the peak resident memory come from
// GNU time, which forks the program from its own small process: a program spawned straight from this one
// would start its peak from this process's size (Linux carries it over exec).
ChildRun runChild(const QString& program, const QStringList& args)
{
    QTemporaryFile report;
    if (!report.open())
        return {};
    std::vector<QByteArray> storage{"/usr/bin/time", "-f", "%M %U %S", "-o", QFile::encodeName(report.fileName()),
                                    QFile::encodeName(program)};
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    run.seconds = BenchMedia::secondsSince(start);
    const QList<QByteArray> fields = report.readAll().trimmed().split(' ');
    bool parsed = fields.size() == 3;
    for (int i = 0; parsed && i < 3; ++i) {
        const double value = fields[i].toDouble(&parsed);
        if (i == 0)
            run.peakMb = value / 1024.0;
        else
            run.cpuSeconds += value;
    }
    run.ok = parsed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

QStringList timelineClips()
{
    return {clipOf("testsrc2", 440, 6), clipOf("testsrc", 660, 6)};
}

constexpr char kExportOnceFlag[] = "--export-timeline-once";
constexpr char kExportFrameOnceFlag[] = "--export-frame-once";

// One program rendering the timeline into `out`, and its trivial run with the same encoder.
struct Side
{
    QString program;
    QStringList args;
    QStringList startUpArgs;
    QString out;
};

// What a side took in every round: the work (the run less the trivial run right after it, in wall and in
// CPU seconds), the run with its start-up and the trivial run, and its peak memory.
struct SideRounds
{
    std::vector<double> work;
    std::vector<double> cpu;
    std::vector<double> withStartUp;
    std::vector<double> startUp;
    double peakMb = 0.0;
};

enum SideIndex { Ours, Melt, Floor, SideCount };

// The sides timed in turn, round after round, so that each round sees one load: our export as a process
// of its own (this benchmark started again with --export-timeline-once), melt on the same timeline, and
// the x264 floor. The order turns by one side each round, so no side always follows the same one.
struct TimelineRounds
{
    QString error;
    SideRounds sides[SideCount];
    std::vector<double> load; // at the start of each round
};

constexpr int kRounds = 5;

// melt renders the timeline: the second clip's first 30 frames overlap the first clip's last 30 with a luma
// mix (a dissolve without a luma file) and a mix of the sound; a pango title on a second track is
// composited over the first 90 frames. real_time=-1 renders without dropping frames.
Side meltSide(const QStringList& clips)
{
    const QDir media(BenchMedia::folder());
    const QString out = media.filePath(QStringLiteral("export-timeline-melt.mp4"));
    const int last = framesOf(kTimelineClipUs) - 1;
    const int mix = framesOf(kCrossfadeUs);
    const QStringList encoder{"vcodec=libx264", "preset=medium", "crf=23", "g=60", "bf=2", "pix_fmt=yuv420p",
                              "acodec=aac", "ab=192k", "channels=2", "frequency=48000", "real_time=-1"};
    const QStringList args = QStringList{
        "-silent", "-profile", "atsc_1080p_30", clips[0], "in=0", QStringLiteral("out=%1").arg(last), clips[1], "in=0",
        QStringLiteral("out=%1").arg(last), "-mix", QString::number(mix), "-mixer", "luma", "-mixer", "mix:-1",
        "-track", "pango", "text=Export benchmark title", "size=72", "fgcolour=0xffffffff",
        QStringLiteral("out=%1").arg(framesOf(kTitleUs) - 1), "-transition", "composite", "a_track=0", "b_track=1",
        "in=0", QStringLiteral("out=%1").arg(framesOf(kTitleUs) - 1), "always_active=1", "-consumer",
        QStringLiteral("avformat:") + out} + encoder;
    const QString frame = media.filePath(QStringLiteral("export-frame-melt.mp4"));
    const QStringList startUp = QStringList{"-silent", "-profile", "atsc_1080p_30", "color:black", "out=0", "-consumer",
                                            QStringLiteral("avformat:") + frame} + encoder;
    return {QStringLiteral("melt"), args, startUp, out};
}

// The floor: the tool encoding the timeline's 330 raw yuv420p frames (`raw`, 1080p30) with the export's
// x264 settings and no sound; its trivial run is the same command stopped after one frame.
Side floorSide(const QString& raw)
{
    const QDir media(BenchMedia::folder());
    const auto encode = [&](const QString& out, int frames) {
        QStringList args{"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "1920x1080", "-r",
                         QString::number(kFps), "-i", raw};
        if (frames > 0)
            args << "-frames:v" << QString::number(frames);
        return args + QStringList{"-c:v", "libx264", "-preset", "medium", "-crf", "23", "-g", "60", "-bf", "2",
                                  "-pix_fmt", "yuv420p", "-an", out};
    };
    const QString out = media.filePath(QStringLiteral("export-timeline-floor.mp4"));
    return {QStringLiteral("ffmpeg"), encode(out, 0),
            encode(media.filePath(QStringLiteral("export-timeline-floor-1.mp4")), 1), out};
}

Side oursSide()
{
    const QDir media(BenchMedia::folder());
    const QString out = media.filePath(QStringLiteral("export-timeline-process.mp4"));
    return {QCoreApplication::applicationFilePath(), {QString::fromLatin1(kExportOnceFlag), out},
            {QString::fromLatin1(kExportFrameOnceFlag), media.filePath(QStringLiteral("export-frame-process.mp4"))},
            out};
}

TimelineRounds runTimelineRounds()
{
    TimelineRounds rounds;
    const QStringList clips = timelineClips();
    if (clips.contains(QString())) {
        rounds.error = QStringLiteral("ffmpeg could not make the input clips");
        return rounds;
    }
    // The floor's frames are the very pictures our export hands the encoder: exported losslessly (crf 0)
    // and decoded once, since a lossy generation would leave the floor smoother pictures, which cost
    // the encoder less. They stay in the page cache for the rounds.
    const QDir media(BenchMedia::folder());
    const QString exported = media.filePath(QStringLiteral("export-timeline-floor-source.mp4"));
    const QString raw = media.filePath(QStringLiteral("export-timeline-frames.yuv"));
    QString error;
    ornik::ExportSettings lossless = BenchExport::settings();
    lossless.crf = 0;
    if (!ornik::Exporter::run(timelineProject(clips[0], clips[1]), lossless, exported, &error, {})
        || !BenchMedia::runTool({"-y", "-i", exported, "-f", "rawvideo", "-pix_fmt", "yuv420p", raw})) {
        QFile::remove(raw);
        rounds.error = QStringLiteral("the timeline's raw frames could not be made");
        return rounds;
    }
    const Side sides[SideCount] = {oursSide(), meltSide(clips), floorSide(raw)};
    for (int round = 0; round < kRounds && rounds.error.isEmpty(); ++round) {
        rounds.load.push_back(BenchMedia::loadAverage());
        for (int turn = 0; turn < SideCount; ++turn) {
            const int index = (round + turn) % SideCount;
            const Side& side = sides[index];
            const ChildRun run = runChild(side.program, side.args);
            const ChildRun trivial = run.ok ? runChild(side.program, side.startUpArgs) : ChildRun{};
            if (!run.ok || !trivial.ok) {
                rounds.error = side.program + QStringLiteral(" failed");
                break;
            }
            SideRounds& times = rounds.sides[index];
            times.work.push_back(std::max(1e-6, run.seconds - trivial.seconds));
            times.cpu.push_back(std::max(1e-6, run.cpuSeconds - trivial.cpuSeconds));
            times.withStartUp.push_back(run.seconds);
            times.startUp.push_back(trivial.seconds);
            times.peakMb = std::max(times.peakMb, run.peakMb);
        }
    }
    QFile::remove(raw); // a gigabyte; made again by the next run
    return rounds;
}

const TimelineRounds& timelineRounds()
{
    static const TimelineRounds rounds = runTimelineRounds();
    return rounds;
}

// One side of the rounds as a benchmark: its time is the median work; the spread, the CPU time, the times
// with and of the start-up and the peak memory are counters.
void reportSide(benchmark::State& state, SideIndex index, const QString& out)
{
    const TimelineRounds& rounds = timelineRounds();
    if (!rounds.error.isEmpty()) {
        state.SkipWithError(qPrintable(rounds.error));
        return;
    }
    const SideRounds& side = rounds.sides[index];
    for (auto _ : state)
        state.SetIterationTime(BenchMedia::median(side.work));
    state.counters["rounds"] = double(side.work.size());
    state.counters["min_s"] = *std::min_element(side.work.begin(), side.work.end());
    state.counters["max_s"] = *std::max_element(side.work.begin(), side.work.end());
    state.counters["cpu_s"] = BenchMedia::median(side.cpu);
    state.counters["with_start_up_s"] = BenchMedia::median(side.withStartUp);
    state.counters["start_up_s"] = BenchMedia::median(side.startUp);
    state.counters["peak_rss_mb"] = side.peakMb;
    if (checkOutput(state, out, kTimelineUs))
        state.counters["fps"] = double(framesOf(kTimelineUs)) / BenchMedia::median(side.work);
}

void BM_ExportTimelineProcess(benchmark::State& state)
{
    reportSide(state, Ours, oursSide().out);
}

void BM_MeltTimeline(benchmark::State& state)
{
    reportSide(state, Melt, meltSide(timelineClips()).out);
}

// The encoder's own limit on the timeline: x264 fed the timeline's frames, without decoding or sound.
void BM_EncoderFloorTimeline(benchmark::State& state)
{
    reportSide(state, Floor, floorSide({}).out);
}

// The child side of BM_ExportTimelineProcess: one export of the timeline into `out`.
int exportTimelineOnce(const QString& out)
{
    const QStringList clips = timelineClips();
    if (clips.contains(QString()))
        return 2;
    QString error;
    return ornik::Exporter::run(timelineProject(clips[0], clips[1]), BenchExport::settings(), out, &error, {}) ? 0 : 1;
}

// The child side of the trivial run: one black 1080p frame exported into `out` with the same settings.
int exportFrameOnce(const QString& out)
{
    ornik::Project project;
    ornik::Track shapes;
    shapes.type = ornik::TrackType::Shape;
    ornik::Clip black;
    black.id = QStringLiteral("black");
    black.type = ornik::ClipType::Shape;
    black.shapeStyle.fill = Qt::black;
    black.timelineDurationUs = 1000000 / kFps;
    black.width = constant(1920);
    black.height = constant(1080);
    shapes.clips = {black};
    project.tracks = {shapes};
    QString error;
    return ornik::Exporter::run(project, BenchExport::settings(), out, &error, {}) ? 0 : 1;
}

// The ratio reporter, followed by the ratios of the interleaved rounds: per pair of sides the median of
// the rounds' ratios with their range, in wall and in CPU time, beside the load the rounds ran under.
class ExportReporter : public RatioReporter
{
public:
    using RatioReporter::RatioReporter;

    void Finalize() override
    {
        RatioReporter::Finalize();
        const TimelineRounds& rounds = timelineRounds();
        if (!rounds.error.isEmpty() || rounds.load.empty())
            return;
        std::printf("\nThe timeline as processes, %zu interleaved rounds, load %.1f (%.1f to %.1f):\n",
                    rounds.load.size(), BenchMedia::median(rounds.load),
                    *std::min_element(rounds.load.begin(), rounds.load.end()),
                    *std::max_element(rounds.load.begin(), rounds.load.end()));
        const char* names[SideCount] = {"ours", "melt", "floor"};
        const std::pair<SideIndex, SideIndex> pairs[] = {{Ours, Floor}, {Ours, Melt}, {Melt, Floor}};
        const auto printRatios = [&](const char* what, auto member) {
            for (const auto& [a, b] : pairs) {
                std::vector<double> ratios;
                const std::vector<double>& top = rounds.sides[a].*member;
                const std::vector<double>& bottom = rounds.sides[b].*member;
                for (size_t i = 0; i < std::min(top.size(), bottom.size()); ++i)
                    ratios.push_back(top[i] / bottom[i]);
                if (ratios.empty())
                    continue;
                std::printf("  %-17s %5s / %-5s median %.3fx (%.3f to %.3f)\n", what, names[a], names[b],
                            BenchMedia::median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                            *std::max_element(ratios.begin(), ratios.end()));
            }
        };
        printRatios("work, wall", &SideRounds::work);
        printRatios("work, CPU", &SideRounds::cpu);
        printRatios("with start-up", &SideRounds::withStartUp);
        const double oursPeak = rounds.sides[Ours].peakMb;
        const double meltPeak = rounds.sides[Melt].peakMb;
        if (meltPeak > 0.0)
            std::printf("  peak memory of the timeline export / melt's %.0f MB / %.0f MB = %.4fx\n", oursPeak,
                        meltPeak, oursPeak / meltPeak);
    }
};

} // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportDecodedFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FfmpegTool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ExportTimeline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_FfmpegToolTimeline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_ExportTimelineProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_MeltTimeline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_EncoderFloorTimeline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kExportOnceFlag) == 0)
        return exportTimelineOnce(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], kExportFrameOnceFlag) == 0)
        return exportFrameOnce(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    ExportReporter reporter({{"BM_Export/iterations:3/real_time", "BM_FfmpegTool/iterations:3/manual_time"},
                            {"BM_ExportDecodedFrames/iterations:3/real_time", "BM_FfmpegTool/iterations:3/manual_time"},
                            {"BM_ExportTimeline/iterations:2/real_time", "BM_FfmpegToolTimeline/iterations:2/manual_time"},
                            {"BM_ExportTimelineProcess/iterations:1/manual_time", "BM_MeltTimeline/iterations:1/manual_time"},
                            {"BM_MeltTimeline/iterations:1/manual_time", "BM_FfmpegToolTimeline/iterations:2/manual_time"},
                            {"BM_ExportTimeline/iterations:2/real_time", "BM_EncoderFloorTimeline/iterations:1/manual_time"},
                            {"BM_ExportTimelineProcess/iterations:1/manual_time",
                             "BM_EncoderFloorTimeline/iterations:1/manual_time"},
                            {"BM_MeltTimeline/iterations:1/manual_time", "BM_EncoderFloorTimeline/iterations:1/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
