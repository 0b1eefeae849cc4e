// Every shipped audio effect on a clip, mixed by the timeline mixer as playback and export mix it, judged
// by what its name and parameters say: a filter keeps its band and cuts the rest, a dynamics effect moves
// loud and quiet levels the named way, an echo repeats at its delay, a pitch shift moves the tone by its
// ratio, a modulation swings at its rate.
#include "audio/AudioEffectCatalog.h"
#include "audio/AudioMixer.h"
#include "model/Project.h"

#include "NamedCases.h"
#include "TestMedia.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

using namespace ornik;

namespace {

// Makes short stereo signals with ffmpeg, mixes each in a clip through AudioMixer and measures
// what comes out. soundsAsNamed mixes a case's signal without and with its effect and hands both
// as a Heard to the case's Judge, which returns an empty string or a fault text. The judges rest
// on the measuring helpers: level at one frequency, peak, level per window, pitch per window,
// arrival of a click. afterASeek needs no judge: it compares a mix begun part way with one begun
// at 0. Sample positions mean the same moment in all these mixes, and the comparisons depend on
// it.
constexpr int kRate = 48000;
constexpr qint64 kSecond = 1000000;
// The helpers read up to 2.5 s without checking the length, so the signals must not become shorter
// than that.
constexpr int kSeconds = 3;
constexpr int kBlock = 1024;

// The signals, as 48 kHz stereo float WAV files made by ffmpeg.
enum class Signal {
    Tones, // 100 Hz, 1 kHz and 8 kHz at 0.15 each
    Low, // 60 Hz at 0.3
    High, // 12 kHz at 0.3
    Tone, // 440 Hz at 0.3
    Loud, // 1 kHz at 0.5
    Quiet, // 1 kHz at 0.02
    Click, // one 0.5 ms click of 0.8 at 0.5 s
    Wide, // 1 kHz at 0.3, the right channel half a radian behind the left
    Step, // 1 kHz at 0.5 for the first second, then at 0.02
};

QString expressionOf(Signal signal)
{
    // Expressions for ffmpeg's aevalsrc, with t in seconds and a bar between the channels. Commas
    // inside a function carry a backslash, because a bare comma would end the filter in ffmpeg's
    // filter syntax.
    switch (signal) {
    case Signal::Tones:
        return QStringLiteral("0.15*sin(2*PI*100*t)+0.15*sin(2*PI*1000*t)+0.15*sin(2*PI*8000*t)");
    case Signal::Low:
        return QStringLiteral("0.3*sin(2*PI*60*t)");
    case Signal::High:
        return QStringLiteral("0.3*sin(2*PI*12000*t)");
    case Signal::Tone:
        return QStringLiteral("0.3*sin(2*PI*440*t)");
    case Signal::Loud:
        return QStringLiteral("0.5*sin(2*PI*1000*t)");
    case Signal::Quiet:
        return QStringLiteral("0.02*sin(2*PI*1000*t)");
    case Signal::Click:
        // 0.5 ms is about 24 samples, short enough for a repeat a few milliseconds later to stand
        // apart.
        return QStringLiteral("if(between(t\\,0.5\\,0.5005)\\,0.8\\,0)");
    case Signal::Wide:
        return QStringLiteral("0.3*sin(2*PI*1000*t)|0.3*sin(2*PI*1000*t-0.5)");
    case Signal::Step:
        return QStringLiteral("if(lt(t\\,1)\\,0.5\\,0.02)*sin(2*PI*1000*t)");
    }
    return {};
}

QString fileOf(Signal signal)
{
    QString expression = expressionOf(signal);
    // One expression would give a mono file, so it is doubled: "a" becomes "a|a". Signal::Wide
    // brings its own bar and stays as it is.
    if (!expression.contains(QLatin1Char('|')))
        expression += QLatin1Char('|') + expression;
    // The enumerator's number keeps the file names apart. Expressions must not hold a percent sign
    // followed by a digit, since the later arg() calls would fill it in. Float samples spare the
    // 0.02 signals the rounding of 16-bit audio.
    return TestMedia::make(QStringLiteral("named-sound-%1.wav").arg(int(signal)),
        { "-f", "lavfi", "-i",
            QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expression).arg(kRate).arg(kSeconds), "-c:a", "pcm_f32le" });
}

// Interleaved stereo.
using Sound = std::vector<float>;

// The clip mixed from `fromSeconds` on, block after block, as playback started there (or the export at 0)
// mixes it; silence before.
Sound mixClip(Signal signal, const QList<Effect>& effects, double fromSeconds = 0.0)
{
    Clip clip;
    clip.id = QStringLiteral("sound");
    clip.type = ClipType::Audio;
    clip.path = fileOf(signal);
    // The whole file is played: the clip's length and its source end are both 3 s.
    clip.timelineDurationUs = kSeconds * kSecond;
    clip.srcOutUs = clip.timelineDurationUs;
    clip.audioEffects = effects;
    Track track;
    track.type = TrackType::Audio;
    track.clips = { clip };
    Project project;
    project.tracks = { track };
    AudioMixer mixer;
    // The mixer gets a pointer, so the project is declared first and destroyed last.
    mixer.setProject(&project);
    const int frames = kSeconds * kRate;
    // Full length whatever the start, so sample i belongs to the time i / kRate in a late-started
    // mix too.
    Sound out(size_t(frames) * 2, 0.0f);
    // A start at 0.6 s is frame 28800, which is 28.125 blocks. The block edges therefore lie
    // elsewhere than in a mix from 0, and an effect whose sound hangs on them shows up in
    // afterASeek.
    for (int offset = int(fromSeconds * kRate); offset < frames; offset += kBlock) {
        // From 0, the 144000 frames make 140 full blocks and a last one of 640.
        const int n = std::min(kBlock, frames - offset);
        // The time is worked out anew from the frame number, so the cut to whole microseconds
        // (21333 for frame 1024) does not add up over the blocks. The product reaches about 1.4e11
        // and needs 64 bits.
        mixer.mix(qint64(offset) * kSecond / kRate, n, kRate, out.data() + size_t(offset) * 2);
    }
    return out;
}

// Amplitude of the `hz` component of a channel within [from, to) seconds (one DFT bin over whole periods).
double toneLevel(const Sound& s, double hz, double from = 1.0, double to = 2.0, int channel = 0)
{
    const int first = int(from * kRate);
    // Measuring whole periods keeps a tone from leaking into its own reading. Over a full second
    // the 100 Hz, 1 kHz and 8 kHz tones all complete whole periods, so they do not disturb each
    // other either.
    const int periods = int((to - from) * hz);
    const int count = std::max(1, int(std::lround(periods * kRate / hz)));
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i) {
        const double x = s[size_t(first + i) * 2 + size_t(channel)];
        const double phase = 2 * M_PI * hz * i / kRate;
        re += x * std::cos(phase);
        im += x * std::sin(phase);
    }
    // Joining the sine and cosine parts makes the result independent of phase, so a delayed tone
    // reads the same. The factor 2 / count turns the sum into an amplitude: a sine of 0.15 reads
    // 0.15.
    return 2.0 * std::hypot(re, im) / count;
}

double decibels(double ratio)
{
    // The argument is an amplitude ratio: 2 gives 6.02 dB. The floor of 1e-9 turns silence into
    // -180 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(ratio, 1e-9));
}

// Gain in dB of the effect at `hz`: the level with it over the level without it.
double gainDb(const Sound& dry, const Sound& wet, double hz)
{
    // The floor under the dry level avoids a division by zero where the signal holds nothing at
    // that frequency.
    return decibels(toneLevel(wet, hz) / std::max(toneLevel(dry, hz), 1e-9));
}

// The strongest frequency of the left channel between 50 Hz and 4 kHz, to 1 Hz, over [1 s, 2 s).
double strongestHz(const Sound& s)
{
    double best = 0.0;
    double bestLevel = -1.0;
    // Tries 3951 frequencies over 48000 samples each, about 190 million steps a call, so this is
    // by far the slowest of the helpers. Every step of 1 Hz fits a whole number of periods into
    // the second.
    for (int hz = 50; hz <= 4000; ++hz) {
        const double level = toneLevel(s, hz);
        // The strict comparison keeps the lowest frequency on a tie.
        if (level > bestLevel) {
            bestLevel = level;
            best = hz;
        }
    }
    return best;
}

double peak(const Sound& s, double from = 1.0, double to = 2.0, int channel = 0)
{
    float most = 0.0f;
    for (int i = int(from * kRate); i < int(to * kRate); ++i)
        most = std::max(most, std::abs(s[size_t(i) * 2 + size_t(channel)]));
    return most;
}

// Root mean square of a channel in consecutive windows of `windowMs` over [from, to) seconds.
std::vector<double> envelope(const Sound& s, double windowMs, double from = 0.5, double to = 2.5, int channel = 0)
{
    // At 10 ms a window is 480 samples, ten full periods of 1 kHz, so the level does not ripple
    // with the tone itself. The default range gives 200 windows; a last partial one is dropped.
    const int window = int(windowMs * kRate / 1000);
    std::vector<double> levels;
    for (int start = int(from * kRate); start + window <= int(to * kRate); start += window) {
        double sum = 0.0;
        for (int i = start; i < start + window; ++i)
            sum += double(s[size_t(i) * 2 + size_t(channel)]) * s[size_t(i) * 2 + size_t(channel)];
        levels.push_back(std::sqrt(sum / window));
    }
    return levels;
}

// Swings of a sequence per second: how often it crosses its own mean upwards, divided by its duration.
double swingsPerSecond(const std::vector<double>& values, double windowMs)
{
    if (values.size() < 3)
        return 0.0;
    double mean = 0.0;
    for (double v : values)
        mean += v;
    mean /= double(values.size());
    int crossings = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        // Counting upward crossings alone gives one per swing. A value exactly on the mean counts
        // as above it, so it is not counted twice.
        if (values[i - 1] < mean && values[i] >= mean)
            ++crossings;
    }
    // 200 windows of 10 ms last 2 s, so ten crossings are 5 per second. One crossing more or less
    // shifts the result by 0.5, which the callers' tolerance of 0.6 takes up.
    return crossings / (values.size() * windowMs / 1000.0);
}

double smallest(const std::vector<double>& v)
{
    // An empty sequence gives 0, as its end iterator must not be read.
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double largest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Frequency of the left channel per window of `windowMs`, from its rising zero crossings.
std::vector<double> pitchTrack(const Sound& s, double windowMs)
{
    std::vector<double> track;
    // At 25 ms a window is 1200 samples, 11 periods of the 440 Hz tone, and the range from 0.5 s
    // to 2.5 s holds 80 windows.
    const int window = int(windowMs * kRate / 1000);
    for (int start = kRate / 2; start + window <= 5 * kRate / 2; start += window) {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (int i = start + 1; i < start + window; ++i) {
            const float a = s[size_t(i - 1) * 2];
            const float b = s[size_t(i) * 2];
            if (a < 0.0f && b >= 0.0f) {
                // Places the crossing between the two samples on a straight line: a = -0.1 and b =
                // 0.3 give i - 1 + 0.25. With whole samples, an error of one sample over ten
                // periods would already shift 440 Hz by about 0.4 Hz.
                const double at = i - 1 + a / (a - b);
                // Positions start at 24000, so a negative value can stand for "none yet".
                if (first < 0)
                    first = at;
                last = at;
                ++crossings;
            }
        }
        // N crossings enclose N - 1 periods: 11 crossings over 1090.9 samples are 440 Hz. With
        // fewer than two there is no period to measure and the window reads 0.
        track.push_back(crossings > 1 ? (crossings - 1) * double(kRate) / (last - first) : 0.0);
    }
    return track;
}

// Where the output's largest peaks after the dry click at 0.5 s fall: the times (in ms after the click)
// and levels of the highest sample in each of the given windows.
struct Arrival
{
    // Counted from the click's start at 0.5 s, so a sound ahead of the click has a negative time.
    double ms = 0.0;
    double level = 0.0;
};

Arrival arrivalWithin(const Sound& s, double fromMs, double toMs, int channel = 0)
{
    Arrival best;
    for (int i = int((0.5 + fromMs / 1000) * kRate); i < int((0.5 + toMs / 1000) * kRate); ++i) {
        const double v = std::abs(s[size_t(i) * 2 + size_t(channel)]);
        // The strict comparison keeps the first of equal samples, so the flat top of the click is
        // timed at its start.
        if (v > best.level)
            best = { (i - 0.5 * kRate) * 1000.0 / kRate, v };
    }
    return best;
}

// Distinct sample values of the left channel over [1 s, 2 s).
int distinctValues(const Sound& s)
{
    // Values are compared exactly, so any smoothing after the crushing would raise the count
    // steeply.
    std::set<float> values;
    for (int i = kRate; i < 2 * kRate; ++i)
        values.insert(s[size_t(i) * 2]);
    return int(values.size());
}

// Mean length of runs of equal consecutive samples (to float rounding) of the left channel over [1 s, 2 s).
double meanRun(const Sound& s)
{
    // The first run is open from the start. A sample held 8 times gives 6000 runs in 48000
    // samples, so a mean of 8.
    int runs = 1;
    for (int i = kRate + 1; i < 2 * kRate; ++i) {
        if (std::abs(s[size_t(i) * 2] - s[size_t(i - 1) * 2]) > 1e-6f)
            ++runs;
    }
    return double(kRate) / runs;
}

// Energy of the difference of the channels relative to their sum, over [1 s, 2 s).
double sideOverMid(const Sound& s)
{
    // Signal::Wide has its channels 0.5 radian apart, so dry it reads tan(0.25), about 0.26. Equal
    // channels give 0.
    double side = 0.0, mid = 0.0;
    for (int i = kRate; i < 2 * kRate; ++i) {
        const double l = s[size_t(i) * 2], r = s[size_t(i) * 2 + 1];
        side += (l - r) * (l - r);
        mid += (l + r) * (l + r);
    }
    return std::sqrt(side / std::max(mid, 1e-12));
}

struct Heard
{
    // Both come from the same clip and mixer, differing in the effect alone, so whatever else the
    // mixer does to the sound drops out of the comparison.
    Sound dry;
    Sound wet;
};

using Judge = namedcases::Judge<Heard>;
using namedcases::expect;

Judge both(Judge a, Judge b)
{
    // Naming Heard here lets the cases pass plain lambdas and nested both() calls, which convert
    // to Judge at the call.
    return namedcases::both<Heard>(std::move(a), std::move(b));
}

struct Case
{
    const char* name;
    QString id;
    // Settings handed to catalogEffect together with the id; an empty map names none.
    QVariantMap params;
    Signal signal;
    Judge judge;
};


// A band filter: each tone of the three-tone signal passes (within `passDb` of 0 dB) or is cut (by at
// least `cutDb`).
Judge band(bool low, bool mid, bool high, double cutDb = 10.0, double passDb = 4.0)
{
    return [=](const Heard& h) {
        // The three arrays go by the same index, so their order must match the parameters low, mid
        // and high.
        const double gains[] = { gainDb(h.dry, h.wet, 100), gainDb(h.dry, h.wet, 1000), gainDb(h.dry, h.wet, 8000) };
        const bool passes[] = { low, mid, high };
        const char* names[] = { "100 Hz", "1 kHz", "8 kHz" };
        for (int i = 0; i < 3; ++i) {
            // A passing tone may be neither cut nor lifted beyond passDb. With the defaults,
            // band(false, true, false) wants 1 kHz within 4 dB of the dry level and the two others
            // more than 10 dB below it.
            const bool ok = passes[i] ? std::abs(gains[i]) < passDb : gains[i] < -cutDb;
            if (!ok)
                return QStringLiteral("%1 at %2 dB").arg(names[i]).arg(gains[i], 0, 'f', 1);
        }
        return QString();
    };
}

// The range includes both ends. A lower end of -200 in the cases means "however quiet", since
// decibels() does not go below -180.
Judge gainAt(double hz, double lowDb, double highDb)
{
    return [=](const Heard& h) {
        const double g = gainDb(h.dry, h.wet, hz);
        return expect(g >= lowDb && g <= highDb, QStringLiteral("gain at %1 Hz").arg(hz), g);
    };
}

// Compares highest samples, not energy, so it suits the steady single tones it is used on.
Judge levelGain(double lowDb, double highDb)
{
    return [=](const Heard& h) {
        const double g = decibels(peak(h.wet) / peak(h.dry));
        return expect(g >= lowDb && g <= highDb, "level change in dB", g);
    };
}

// The change of the left channel's root mean square level over [1 s, 2 s), in dB.
Judge loudness(double lowDb, double highDb)
{
    return [=](const Heard& h) {
        double dry = 0.0, wet = 0.0;
        for (int i = kRate; i < 2 * kRate; ++i) {
            dry += double(h.dry[size_t(i) * 2]) * h.dry[size_t(i) * 2];
            wet += double(h.wet[size_t(i) * 2]) * h.wet[size_t(i) * 2];
        }
        // These are sums of squares, hence the factor 10 instead of 20. Both cover the same number
        // of samples, so dividing by the count would change nothing.
        const double g = 10.0 * std::log10(std::max(wet, 1e-12) / std::max(dry, 1e-12));
        return expect(g >= lowDb && g <= highDb, "loudness change in dB", g);
    };
}

Judge pitchRatio(double ratio)
{
    return [=](const Heard& h) {
        // Ratio 1.5 moves the 440 Hz tone to 660 Hz; the tolerance of 0.02 is about 9 Hz either
        // way. The shifted tone has to stay within the 50 Hz to 4 kHz that strongestHz searches.
        const double moved = strongestHz(h.wet) / strongestHz(h.dry);
        return expect(std::abs(moved - ratio) < 0.02, "pitch ratio", moved);
    };
}


Judge unchanged()
{
    return [](const Heard& h) {
        double diff = 0.0, energy = 0.0;
        // Both channels over [1 s, 2 s), compared sample by sample. That is stricter than equal
        // loudness: a delay of one sample changes a 1 kHz tone by about 13 % and fails the 1 %
        // limit.
        for (size_t i = size_t(kRate) * 2; i < size_t(2 * kRate) * 2; ++i) {
            diff += double(h.wet[i] - h.dry[i]) * (h.wet[i] - h.dry[i]);
            energy += double(h.dry[i]) * h.dry[i];
        }
        const double relative = std::sqrt(diff / std::max(energy, 1e-12));
        return expect(relative < 0.01, "changed", relative);
    };
}

// An echo-like repeat: the strongest arrival within [fromMs, toMs) after the click is at `atMs` (within
// `slackMs`) and at `level` of the click (within a factor of 1.5).
Judge repeatAt(double fromMs, double toMs, double atMs, double slackMs, double level, int channel = 0)
{
    return [=](const Heard& h) {
        // The direct click is looked for within 1 ms of its place, so fromMs must lie beyond the
        // click, or the click itself would be taken for the repeat.
        const Arrival direct = arrivalWithin(h.wet, -1, 1, channel);
        const Arrival repeat = arrivalWithin(h.wet, fromMs, toMs, channel);
        // The time is checked first, so a repeat in the wrong place is reported with its place and
        // not by its level.
        if (std::abs(repeat.ms - atMs) > slackMs)
            return QStringLiteral("repeat at %1 ms").arg(repeat.ms);
        const double relative = repeat.level / std::max(direct.level, 1e-9);
        // Measured against the direct click in the same output, so an overall gain cancels out. A
        // level of 0.4 accepts about 0.27 to 0.6.
        return expect(relative > level / 1.5 && relative < level * 1.5, "repeat level", relative);
    };
}

// The click comes out at its own time, as the picture shows it.
Judge inStep()
{
    return [](const Heard& h) {
        // Looks 300 ms either way, so a latency left in the output is reported with its size.
        const Arrival click = arrivalWithin(h.wet, -300, 300);
        return expect(std::abs(click.ms) < 8, "click at ms", click.ms);
    };
}

// A level swing at `hz` per second of at least `depthDb` on `channel`.
Judge swings(double hz, double depthDb, int channel = 0)
{
    return [=](const Heard& h) {
        const std::vector<double> levels = envelope(h.wet, 10, 0.5, 2.5, channel);
        // Loudest over quietest window. A tremolo of depth 0.7 is expected to dip to 0.3 of the
        // level, which is 10.5 dB; its case asks for 3 dB less, about 7.5, as a window averages
        // over the dip.
        const double depth = decibels(largest(levels) / std::max(smallest(levels), 1e-9));
        const double rate = swingsPerSecond(levels, 10);
        // The allowance is 0.6 swings per second up to 6 Hz and a tenth of the rate above: at 5
        // Hz, 4.4 to 5.6 pass.
        if (std::abs(rate - hz) > std::max(0.6, hz * 0.1))
            return QStringLiteral("swings %1 per second").arg(rate);
        return expect(depth >= depthDb, "swing in dB", depth);
    };
}

// Built on first use and kept, so references into it stay valid. Each catalog effect needs at
// least one row, or everyEffectHasACase fails; most rows set a parameter away from its default to
// show that it has the named result.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        const auto add = [&t](Case c) { t.push_back(std::move(c)); };

        // Filters: the band each keeps.
        add({ "Telephone keeps the voice band", "bandlimit", {}, Signal::Tones, band(false, true, false) });
        // Raising the low cut to 2 kHz puts the 1 kHz tone, which passes in the case before, below
        // the band.
        add({ "Telephone low cut moves up", "bandlimit", { { "low_cut", 2000.0 } }, Signal::Tones,
            gainAt(1000, -40, -6) });
        add({ "Telephone high cut moves up", "bandlimit", { { "high_cut", 16000.0 } }, Signal::Tones,
            gainAt(8000, -3, 1) });
        add({ "Walkie-Talkie keeps the voice band", "walkie", { { "grit", 0.0 } }, Signal::Tones, band(false, true, false) });
        add({ "Megaphone keeps its centre", "megaphone", { { "grit", 0.0 } }, Signal::Tones, band(false, true, false, 10, 5) });
        // The 8 kHz tone, cut by more than 10 dB in the case before, may now lose 8 dB at most,
        // while 100 Hz must fall by 20.
        add({ "Megaphone centre follows", "megaphone", { { "grit", 0.0 }, { "center", 5000.0 }, { "width", 4000.0 } },
            Signal::Tones, both(gainAt(8000, -8, 1), gainAt(100, -200, -20)) });
        // Three readings describe a slope: 100 Hz untouched, 1 kHz already lower, 8 kHz nearly
        // gone.
        add({ "Muffled cuts the highs", "muffled", {}, Signal::Tones,
            both(gainAt(100, -1, 1), both(gainAt(1000, -200, -3), gainAt(8000, -200, -30))) });
        // A gain of 2 is 6.02 dB, read at 100 Hz where the filter itself takes almost nothing.
        add({ "Muffled gain", "muffled", { { "gain", 2.0 } }, Signal::Tones, gainAt(100, 4.5, 7.5) });
        add({ "Underwater cuts the highs", "underwater", {}, Signal::Tones,
            both(gainAt(8000, -200, -25), gainAt(100, -8, 2)) });
        add({ "Underwater level", "underwater", { { "wet", 0.3 } }, Signal::Low, [](const Heard& h) {
                // Half the default level of 0.6: 6 dB below the default's sound.
                Heard atDefault { h.dry, mixClip(Signal::Low, { namedcases::catalogEffect("underwater", {}) }) };
                // gainDb gets the default-level mix in place of the dry one, so this is the level
                // relative to the default: 0.3 / 0.6 is -6.02 dB.
                const double below = gainDb(atDefault.wet, h.wet, 60);
                return expect(std::abs(below + 6.02) < 1.0, "dB against the default level", below);
            } });
        add({ "Vinyl keeps the middle", "vinyl", { { "flutter", 0.0 } }, Signal::Tones,
            both(gainAt(1000, -3, 1), both(gainAt(100, -200, -3), gainAt(8000, -200, -3))) });
        add({ "Vinyl low cut", "vinyl", { { "flutter", 0.0 } }, Signal::Low, gainAt(60, -200, -10) });
        add({ "Vinyl high cut", "vinyl", { { "flutter", 0.0 } }, Signal::High, gainAt(12000, -200, -10) });
        add({ "Three-Band EQ lifts the lows", "eq3", { { "low", 12.0 }, { "mid", 0.0 }, { "high", 0.0 } }, Signal::Low,
            gainAt(60, 9, 13) });
        add({ "Three-Band EQ lifts the highs", "eq3", { { "low", 0.0 }, { "mid", 0.0 }, { "high", 12.0 } }, Signal::High,
            gainAt(12000, 9, 13) });
        // The second check shows that the cut stays in the middle and does not pull the lows down
        // with it.
        add({ "Three-Band EQ cuts the middle", "eq3", { { "low", 0.0 }, { "mid", -12.0 }, { "high", 0.0 } }, Signal::Tones,
            both(gainAt(1000, -14, -6), gainAt(100, -3, 1)) });
        // At 0 dB the bands must add up to the input itself, since unchanged() also notices shifts
        // in phase.
        add({ "Three-Band EQ flat", "eq3", { { "low", 0.0 }, { "mid", 0.0 }, { "high", 0.0 } }, Signal::Tones, unchanged() });
        add({ "De-esser tames the highs", "deesser", { { "intensity", 1.0 }, { "amount", 1.0 }, { "frequency", 0.3 } },
            Signal::Tones, both(gainAt(8000, -200, -1.5), gainAt(100, -1, 1)) });
        add({ "De-esser amount 0", "deesser", { { "amount", 0.0 } }, Signal::Tones, unchanged() });
        add({ "Crystalizer sharpens", "crystalizer", { { "colors", 256.0 } }, Signal::Tones,
            [](const Heard& h) {
                // The difference of two gains, so turning the whole sound up or down does not
                // count as sharpening.
                const double lift = gainDb(h.dry, h.wet, 8000) - gainDb(h.dry, h.wet, 100);
                return expect(lift > 3, "8 kHz over 100 Hz in dB", lift);
            } });

        // Dynamics.
        add({ "Compressor turns loud sound down", "compressor", { { "makeup", 1.0 } }, Signal::Loud, levelGain(-18, -6) });
        add({ "Compressor leaves quiet sound", "compressor", { { "makeup", 1.0 } }, Signal::Quiet, levelGain(-1, 1) });
        // Twice the amplitude is 6.02 dB. The quiet tone is used because the case before shows
        // that the compressor leaves its level alone.
        add({ "Compressor make-up gain", "compressor", { { "makeup", 2.0 } }, Signal::Quiet, levelGain(5, 7) });
        add({ "Tape Squash turns loud sound down", "tape", {}, Signal::Loud, levelGain(-12, -2) });
        add({ "Tape Squash leaves quiet sound", "tape", {}, Signal::Quiet, levelGain(-1, 1) });
        // The output must stay under the ceiling and still be louder than the 0.5 that went in, so
        // passing the tone through is not enough.
        add({ "Limiter holds the ceiling", "limiter", {}, Signal::Loud,
            [](const Heard& h) { return expect(peak(h.wet) <= 0.72 && peak(h.wet) > 0.5, "peak", peak(h.wet)); } });
        // The lower limit of 0.14 keeps an effect that crushes the sound far below its ceiling
        // from passing.
        add({ "Limiter holds a low ceiling", "limiter", { { "drive", 2.0 }, { "ceiling", 0.2 } }, Signal::Tones,
            [](const Heard& h) { return expect(peak(h.wet) <= 0.21 && peak(h.wet) > 0.14, "peak", peak(h.wet)); } });
        add({ "Noise Gate shuts quiet sound", "gate", {}, Signal::Quiet, levelGain(-200, -20) });
        add({ "Noise Gate opens for loud sound", "gate", {}, Signal::Loud, levelGain(-1, 1) });
        // Ten times the amplitude is 20 dB, so 18 to 21 dB pass: the 0.02 tone comes out near 0.2.
        add({ "Leveler boosts quiet sound up to its largest boost", "leveler", {}, Signal::Quiet,
            levelGain(decibels(10) - 2, decibels(10) + 1) });
        add({ "Leveler brings a peak to the target", "leveler", { { "peak", 0.9 } }, Signal::Tones,
            [](const Heard& h) { return expect(std::abs(peak(h.wet) - 0.9) < 0.08, "peak", peak(h.wet)); } });

        // Pitch.
        add({ "Pitch Shift raises by its ratio", "pitch", { { "pitch", 1.5 } }, Signal::Tone, pitchRatio(1.5) });
        add({ "Pitch Shift lowers by its ratio", "pitch", { { "pitch", 0.5 } }, Signal::Tone, pitchRatio(0.5) });
        add({ "Pitch Shift keeps the sound in time", "pitch", { { "pitch", 1.2 } }, Signal::Click, inStep() });
        // The echo is turned off so that its repeat cannot be taken for the click.
        add({ "Dark Lord keeps the sound in time", "darklord", { { "echo_decay", 0.0 }, { "grit", 0.0 } }, Signal::Click,
            inStep() });
        // No pitch is given, so this pins the catalog's default: 440 Hz has to come out near 308
        // Hz.
        add({ "Dark Lord lowers the pitch", "darklord", { { "echo_decay", 0.0 }, { "grit", 0.0 } }, Signal::Tone,
            pitchRatio(0.7) });

        // Delays.
        add({ "Echo repeats at its delay", "echo", { { "delay", 250.0 }, { "decay", 0.4 } }, Signal::Click,
            repeatAt(50, 400, 250, 2, 0.4) });
        // Pitch 1 leaves the echo as the thing measured. The slack is 60 ms against 2 for the
        // plain echo, so repeats from 240 to 360 ms pass.
        add({ "Dark Lord echo at its delay", "darklord", { { "pitch", 1.0 }, { "echo_delay", 300.0 }, { "echo_decay", 0.5 },
                                                           { "grit", 0.0 } },
            Signal::Click, repeatAt(100, 500, 300, 60, 0.5) });
        add({ "Chorus adds a copy near its delay", "chorus", { { "delay", 40.0 }, { "depth", 2.0 } }, Signal::Click,
            [](const Heard& h) {
                const Arrival copy = arrivalWithin(h.wet, 5, 90);
                return expect(copy.ms > 34 && copy.ms < 46 && copy.level > 0.05, "copy at ms", copy.ms);
            } });
        // Delay 5 and depth 2 put the copy between 3 and 7 ms; half a millisecond is allowed at
        // both ends. The search starts at 1 ms, after the dry click is over.
        add({ "Flanger adds a copy within its delay and depth", "flanger", { { "delay", 5.0 }, { "depth", 2.0 }, { "regen", 0.0 } },
            Signal::Click, [](const Heard& h) {
                const Arrival copy = arrivalWithin(h.wet, 1, 30);
                return expect(copy.ms > 2.5 && copy.ms < 7.5 && copy.level > 0.05, "copy at ms", copy.ms);
            } });
        // Dry, the ratio is about 0.26, so the widened sound must exceed about 0.38.
        add({ "Stereo Widener widens", "stereowiden", {}, Signal::Wide,
            [](const Heard& h) { return expect(sideOverMid(h.wet) > 1.5 * sideOverMid(h.dry), "side over mid", sideOverMid(h.wet)); } });

        // Modulation.
        add({ "Tremolo swings the level at its rate", "tremolo", { { "rate", 5.0 }, { "depth", 0.7 } }, Signal::Loud,
            swings(5, decibels(1 / 0.3) - 3) });
        add({ "Tremolo depth 0", "tremolo", { { "depth", 0.0 } }, Signal::Loud, unchanged() });
        add({ "Auto Pan swings left at its rate", "autopan", { { "rate", 2.0 }, { "amount", 1.0 } }, Signal::Loud, swings(2, 10, 0) });
        add({ "Auto Pan swings right at its rate", "autopan", { { "rate", 2.0 }, { "amount", 1.0 } }, Signal::Loud, swings(2, 10, 1) });
        add({ "Auto Pan amount 0", "autopan", { { "amount", 0.0 } }, Signal::Loud, unchanged() });
        add({ "Vibrato swings the pitch at its rate", "vibrato", { { "rate", 4.0 }, { "depth", 0.5 } }, Signal::Tone,
            [](const Heard& h) {
                // Windows of 25 ms give ten readings per swing at 4 Hz, enough to count the
                // swings, and still hold several periods of the tone.
                const std::vector<double> track = pitchTrack(h.wet, 25);
                const double spread = largest(track) - smallest(track);
                const double rate = swingsPerSecond(track, 25);
                return expect(spread > 5 && std::abs(rate - 4) < 0.6, "pitch swings per second", rate);
            } });
        add({ "Vibrato depth 0", "vibrato", { { "depth", 0.0 } }, Signal::Tone, [](const Heard& h) {
                const std::vector<double> track = pitchTrack(h.wet, 25);
                return expect(largest(track) - smallest(track) < 2, "pitch spread", largest(track) - smallest(track));
            } });
        add({ "Chorus keeps the level", "chorus", {}, Signal::Tones, loudness(-3, 1) });
        add({ "Phaser keeps the level", "phaser", {}, Signal::Tones, loudness(-3, 1) });
        add({ "Phaser moves a notch", "phaser", {}, Signal::Tones, [](const Heard& h) {
                std::vector<double> levels;
                // Eight looks of about 0.1 s, a quarter of a second apart, from 0.5 s to 2.35 s. A
                // long window would average the passing notch away.
                for (int i = 0; i < 8; ++i)
                    levels.push_back(toneLevel(h.wet, 1000, 0.5 + i * 0.25, 0.6 + i * 0.25));
                return expect(decibels(largest(levels) / std::max(smallest(levels), 1e-9)) > 3, "1 kHz swing in dB",
                    decibels(largest(levels) / std::max(smallest(levels), 1e-9)));
            } });

        // Crushers.
        add({ "Bit Crusher keeps few levels", "bitcrush", { { "bits", 4.0 }, { "samples", 1.0 } }, Signal::Loud,
            [](const Heard& h) { return expect(distinctValues(h.wet) <= 17, "levels", distinctValues(h.wet)); } });
        // Many bits keep the rounding fine, so the runs measured come from the holding of samples.
        add({ "Bit Crusher holds samples", "bitcrush", { { "bits", 24.0 }, { "samples", 8.0 } }, Signal::Tone,
            [](const Heard& h) { return expect(meanRun(h.wet) > 7 && meanRun(h.wet) < 9, "run", meanRun(h.wet)); } });
        add({ "Bit Crusher mix 0", "bitcrush", { { "mix", 0.0 } }, Signal::Loud, unchanged() });
        add({ "Lo-fi Crusher keeps few levels", "bitcrush_log", { { "bits", 4.0 }, { "samples", 1.0 } }, Signal::Loud,
            [](const Heard& h) { return expect(distinctValues(h.wet) <= 33, "levels", distinctValues(h.wet)); } });
        return t;
    }();
    return table;
}


// What an effect carries over from the sound before (a filter's settling, a delay line, an echo's
// repeats) is heard when playback starts part way: from the seek on, the mix is the export's.
struct SeekCase
{
    const char* name;
    QString id;
    QVariantMap params;
    Signal signal;
    double seekSeconds;
    double heardSeconds; // compared from the seek on
};

const std::vector<SeekCase>& seekCases()
{
    // In the click rows the seek lies after the click, so whatever sounds is carried over by the
    // effect: with a delay of 1000 ms the repeat falls at 1.5 s, inside the compared 0.6 to 1.6 s.
    // The filter rows compare just 0.1 s, because a settling error is largest right after the seek
    // and would be diluted over a longer stretch. The Step rows seek shortly after the level drops
    // at 1 s, while the effect still reacts to the loud part.
    static const std::vector<SeekCase> table {
        { "Echo repeats the click before the seek", "echo", {}, Signal::Click, 0.6, 1.0 },
        { "Echo at its longest delay", "echo", { { "delay", 1000.0 } }, Signal::Click, 0.6, 1.0 },
        { "Dark Lord echo", "darklord", { { "pitch", 1.0 }, { "echo_delay", 300.0 }, { "echo_decay", 0.5 }, { "grit", 0.0 } }, Signal::Click,
            0.6, 1.0 },
        { "Stereo Widener feedback", "stereowiden", { { "delay", 100.0 }, { "feedback", 0.9 } }, Signal::Click, 0.65, 1.0 },
        { "Three-Band EQ settles", "eq3", {}, Signal::Tones, 0.6, 0.1 },
        { "Telephone settles", "bandlimit", {}, Signal::Tones, 0.6, 0.1 },
        { "Walkie-Talkie settles", "walkie", { { "grit", 0.0 } }, Signal::Tones, 0.6, 0.1 },
        { "Megaphone settles", "megaphone", { { "grit", 0.0 } }, Signal::Tones, 0.6, 0.1 },
        { "Muffled settles", "muffled", {}, Signal::Tones, 0.6, 0.1 },
        { "Vinyl settles", "vinyl", { { "flutter", 0.0 } }, Signal::Tones, 0.6, 0.1 },
        { "Noise Gate closes after loud sound", "gate", {}, Signal::Step, 1.05, 0.2 },
        { "Leveler rises after loud sound", "leveler", {}, Signal::Step, 1.2, 0.5 },
        // An oscillator's swing at a moment of the clip does not hang on where playback began.
        { "Tremolo swings as from the start", "tremolo", {}, Signal::Tone, 0.63, 0.5 },
        { "Auto Pan swings as from the start", "autopan", {}, Signal::Tone, 0.63, 0.5 },
        { "Flanger swings as from the start", "flanger", {}, Signal::Tones, 0.63, 0.5 },
        { "Vibrato swings as from the start", "vibrato", {}, Signal::Tone, 0.63, 0.5 },
        { "Chorus swings as from the start", "chorus", {}, Signal::Tone, 0.63, 0.5 },
        { "Phaser swings as from the start", "phaser", {}, Signal::Tones, 0.63, 0.5 },
        { "Underwater swings as from the start", "underwater", {}, Signal::Tones, 0.63, 0.5 },
        { "Vinyl flutter swings as from the start", "vinyl", {}, Signal::Tone, 0.63, 0.5 },
    };
    return table;
}

} // namespace

class TestShippedSoundsAsNamed : public QObject
{
    Q_OBJECT

    QTemporaryDir home_;


private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Points HOME at a temporary folder before the catalog is loaded, so the user's own files
        // play no part in the result.
        qputenv("HOME", home_.path().toUtf8());
        reloadAudioEffectCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("audio-effects")) });
        // The number has to follow when a package is added or removed; a package that fails to
        // load shows up here first.
        QCOMPARE(audioEffectCatalog().size(), 26);
    }

    void everyEffectHasACase()
    {
        QStringList ids;
        for (const AudioEffectEntry& entry : audioEffectCatalog())
            ids.append(entry.id);
        const QStringList missing = namedcases::unjudged(cases(), ids);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void soundsAsNamed_data()
    {
        namedcases::addRows(cases());
    }

    void soundsAsNamed()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        QVERIFY2(audioEffectDefForId(c.id), qPrintable(c.id));
        // Stops when the signal could not be made, so that the effect is not blamed for it.
        QVERIFY(!fileOf(c.signal).isEmpty());
        Heard heard;
        heard.dry = mixClip(c.signal, {});
        heard.wet = mixClip(c.signal, { namedcases::catalogEffect(c.id, c.params) });
        const QString fault = c.judge(heard);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void afterASeek_data()
    {
        namedcases::addRows(seekCases());
    }

    void afterASeek()
    {
        QFETCH(int, index);
        const SeekCase& c = seekCases()[size_t(index)];
        QVERIFY2(audioEffectDefForId(c.id), qPrintable(c.id));
        QVERIFY(!fileOf(c.signal).isEmpty());
        const QList<Effect> effects { namedcases::catalogEffect(c.id, c.params) };
        // The reference: mixed from 0, it has the effect's full history at the moment of the seek.
        const Sound exported = mixClip(c.signal, effects);
        const Sound played = mixClip(c.signal, effects, c.seekSeconds);
        double diff = 0.0, energy = 0.0;
        // Seconds become a frame number first and are doubled afterwards, so the index starts on a
        // left sample: 0.6 s is frame 28800, index 57600. mixClip cuts the seek time down the same
        // way, so the comparison starts at the first sample mixed.
        for (size_t i = size_t(c.seekSeconds * kRate) * 2; i < size_t((c.seekSeconds + c.heardSeconds) * kRate) * 2; ++i) {
            diff += double(played[i] - exported[i]) * (played[i] - exported[i]);
            energy += double(exported[i]) * exported[i];
        }
        // Guards the division below and rules out a pass by comparing silence with silence.
        QVERIFY2(energy > 1e-6, "the effect is silent after the seek");
        const double relative = std::sqrt(diff / energy);
        // At most half a percent may differ. A repeat lost at the seek leaves the played mix
        // silent there, and the result is then close to 1.
        QVERIFY2(relative < 0.005, qPrintable(QStringLiteral("differs from the export by %1").arg(relative)));
    }
};

QTEST_GUILESS_MAIN(TestShippedSoundsAsNamed)
#include "tst_shippedsoundsasnamed.moc"
