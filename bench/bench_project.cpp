// Project copies, detached copies, transition lookup and word timing, as plain times per call: no outside
// program does this work on these types, so there is no reference to set them against.
#include "model/Project.h"
#include "model/SubtitleCue.h"

#include <benchmark/benchmark.h>

using namespace ornik;

namespace {

// Clip i starts at i seconds and lasts 1.2 s, so it runs 0.2 s into the next one, which starts at
// i + 1.
Project projectWithClips(int count)
{
    Project p;
    // Needs a default-built Project to hold a track already.
    Track& track = p.tracks[0];
    for (int i = 0; i < count; ++i) {
        Clip c;
        c.id = newModelId();
        c.name = QStringLiteral("clip %1").arg(i);
        c.timelineStartUs = TimeUs(i) * 1000000;
        c.timelineDurationUs = 1200000;
        c.opacity.setKeyframe(0, 1.0);
        c.opacity.setKeyframe(500000, 0.5);
        Effect fx;
        fx.name = "eq";
        fx.parameters.insert("gamma", 1.2);
        c.effects = {fx};
        track.clips.append(c);
    }
    // Joins separate pairs, 0 to 1, then 2 to 3, so no clip is in two transitions; an odd last
    // clip gets none.
    for (int i = 0; i + 1 < count; i += 2) {
        Transition t;
        t.fromClipId = track.clips[i].id;
        t.toClipId = track.clips[i + 1].id;
        track.transitions.append(t);
    }
    return p;
}

// Built once before main, so no benchmark times the joining.
const QString kCueText = [] {
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("word%1").arg(i);
    return words.join(QLatin1Char(' '));
}();

void BM_ClipCopy(benchmark::State& state)
{
    const Clip c = projectWithClips(1).tracks[0].clips[0];
    for (auto _ : state) {
        // The copy dies at the end of each pass, so its destruction is timed too.
        Clip copy = c;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_ProjectCopy(benchmark::State& state)
{
    const Project p = projectWithClips(int(state.range(0)));
    for (auto _ : state) {
        Project copy = p;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_ProjectDetachedCopy(benchmark::State& state)
{
    const Project p = projectWithClips(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.detachedCopy());
}

void BM_ActiveTransitionAt(benchmark::State& state)
{
    const Project p = projectWithClips(100);
    TimeUs t = 0;
    for (auto _ : state) {
        TimeUs s = 0;
        TimeUs e = 0;
        // Steps 0.78 s through the 100 s of clip starts; call 129 wraps to 333233, so later passes
        // ask at other times.
        t = (t + 777777) % 100000000;
        benchmark::DoNotOptimize(activeTransitionAt(p.tracks[0], t, s, e));
    }
}

void BM_ActiveWordIndexAt(benchmark::State& state)
{
    TimeUs t = 0;
    for (auto _ : state) {
        // About 41237 calls cross the 4 s cue, and the wrap keeps t below its end.
        t = (t + 97) % 4000000;
        benchmark::DoNotOptimize(activeWordIndexAt(kCueText, 0, 4000000, t));
    }
}

} // namespace

BENCHMARK(BM_ClipCopy);
// Two sizes show whether the cost of a copy grows with the clip count.
BENCHMARK(BM_ProjectCopy)->Arg(1)->Arg(1000);
BENCHMARK(BM_ProjectDetachedCopy)->Arg(1000);
BENCHMARK(BM_ActiveTransitionAt);
BENCHMARK(BM_ActiveWordIndexAt);

BENCHMARK_MAIN();
