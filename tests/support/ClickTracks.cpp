/*
 * Renders rhythmic test tracks from ffmpeg `aevalsrc` expressions and supplies the beat times to
 * compare detected beats with. The track functions build their expressions from the time since the
 * last click or beat and pass them to `make`. `rampBeatTimes` and `beatTimes` compute expected
 * positions, `aubioBeats` reads detected ones, and `distanceToNearest` measures how far a time
 * lies from a list.
 */
#include "ClickTracks.h"

#include "TestMedia.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ClickTracks {

namespace {

QString make(const QString& name, const QString& expression, int seconds)
{
    return TestMedia::make(QStringLiteral("%1-%2s.wav").arg(name).arg(seconds),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("aevalsrc='%1':s=44100:d=%2").arg(expression).arg(seconds),
                            QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

// 17 significant digits restore a double exactly. The default 6 of `arg` would shorten the period
// 60 / 130 to 0.461538, an error that adds up with every beat.
QString number(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

QString clickTrack(double bpm, int seconds)
{
    const QString period = number(60.0 / bpm);
    // The backslash keeps ffmpeg from reading the comma as a separator between filters.
    const QString sinceClick = QStringLiteral("mod(t\\,%1)").arg(period);
    return make(QStringLiteral("clicks-%1bpm").arg(bpm),
                QStringLiteral("0.8*sin(2*PI*1500*%1)*exp(-%1*300)+0.002*(random(0)-0.5)").arg(sinceClick), seconds);
}

QString drumPattern(double bpm, int seconds)
{
    const QString beat = number(60.0 / bpm);
    const QString eighth = number(30.0 / bpm);
    const QString sinceBeat = QStringLiteral("mod(t\\,%1)").arg(beat);
    const QString sinceEighth = QStringLiteral("mod(t\\,%1)").arg(eighth);
    // 0 on even beats and 1 on odd ones, switching between kick and snare: at 120 bpm, t = 0.7
    // gives floor(1.4) = 1, a snare.
    const QString odd = QStringLiteral("mod(floor(t/%1)\\,2)").arg(beat);
    // The exponential inside the phase makes the pitch drop: it starts at 55 + 4 * 40 = 215 Hz and
    // settles at 55 Hz.
    const QString kick = QStringLiteral("(1-%1)*0.9*sin(2*PI*(55*%2+4*(1-exp(-%2*40))))*exp(-%2*18)").arg(odd, sinceBeat);
    const QString snare = QStringLiteral("%1*(0.5*(random(0)-0.5)+0.3*sin(2*PI*190*%2))*exp(-%2*35)").arg(odd, sinceBeat);
    const QString hats = QStringLiteral("0.25*(random(1)-0.5)*exp(-%1*220)").arg(sinceEighth);
    return make(QStringLiteral("drums-%1bpm").arg(bpm),
                QStringLiteral("%1+%2+%3+0.002*(random(2)-0.5)").arg(kick, snare, hats), seconds);
}

QString rampClickTrack(double fromBpm, double toBpm, int seconds)
{
    // Beats passed by time t: (from t + (to - from) t^2 / 2d) / 60; the click decays from each whole one.
    const QString slope = number((toBpm - fromBpm) / (2.0 * seconds));
    const QString beatsPassed = QStringLiteral("((%1*t+%2*t*t)/60)").arg(number(fromBpm), slope);
    const QString tempo = QStringLiteral("(%1+%2*t)").arg(number(fromBpm), number((toBpm - fromBpm) / seconds));
    // The fraction of the current beat times 60 / tempo gives seconds, so clicks sound nearly
    // alike while the tempo moves: 0.1 beat at 150 bpm is 0.04 s.
    const QString sinceClick = QStringLiteral("((%1-floor(%1))*60/%2)").arg(beatsPassed, tempo);
    return make(QStringLiteral("clicks-%1-%2bpm").arg(fromBpm).arg(toBpm),
                QStringLiteral("0.8*sin(2*PI*1500*%1)*exp(-%1*300)+0.002*(random(0)-0.5)").arg(sinceClick), seconds);
}

QString drumsAndBass(double bpm, int seconds)
{
    const QString beat = number(60.0 / bpm);
    const QString sinceBeat = QStringLiteral("mod(t\\,%1)").arg(beat);
    const QString odd = QStringLiteral("mod(floor(t/%1)\\,2)").arg(beat);
    const QString kick = QStringLiteral("(1-%1)*(0.8*sin(2*PI*(50*%2+5*(1-exp(-%2*30))))*exp(-%2*9)"
                                        "+0.6*(random(0)-0.5)*exp(-%2*200))")
                             .arg(odd, sinceBeat);
    // The tone's phase follows t, so only the envelope restarts with the beat.
    const QString bass = QStringLiteral("(1-%1)*0.4*sin(2*PI*55*t)*exp(-%2*3)").arg(odd, sinceBeat);
    const QString rim = QStringLiteral("%1*0.25*sin(2*PI*330*%2)*exp(-%2*60)").arg(odd, sinceBeat);
    return make(QStringLiteral("drums-bass-rim-%1bpm").arg(bpm),
                QStringLiteral("%1+%2+%3+0.002*(random(1)-0.5)").arg(kick, bass, rim), seconds);
}

QList<double> rampBeatTimes(double fromBpm, double toBpm, int seconds)
{
    const double a = (toBpm - fromBpm) / (2.0 * seconds);
    QList<double> beats;
    for (int k = 0;; ++k) {
        // Solves a t^2 + from t = 60 k for t; a steady tempo has its own case, as a = 0 would
        // divide by zero. From 120 to 180 bpm in 10 s, a = 3 and k = 25 gives (180 - 120) / 6 =
        // 10, which ends the list.
        const double t = a == 0.0 ? 60.0 * k / fromBpm
                                  : (-fromBpm + std::sqrt(fromBpm * fromBpm + 240.0 * a * k)) / (2.0 * a);
        if (t >= seconds)
            break;
        beats.append(t);
    }
    return beats;
}

QList<double> beatTimes(double bpm, int seconds)
{
    QList<double> beats;
    for (int k = 0; k * 60.0 / bpm < seconds; ++k)
        beats.append(k * 60.0 / bpm);
    return beats;
}

// `beats` must be ascending for the binary search; an empty list gives infinity.
double distanceToNearest(const QList<double>& beats, double t)
{
    const auto after = std::lower_bound(beats.cbegin(), beats.cend(), t);
    double best = std::numeric_limits<double>::infinity();
    if (after != beats.cend())
        best = *after - t;
    if (after != beats.cbegin())
        best = std::min(best, t - *(after - 1));
    return best;
}

// A failed run and a run without beats both give an empty list.
QList<double> aubioBeats(const QString& path)
{
    bool ok = false;
    const QByteArray output = TestMedia::run(QStringLiteral("aubio"), {QStringLiteral("beat"), path}, &ok);
    QList<double> beats;
    if (!ok)
        return beats;
    for (const QByteArray& line : output.split('\n')) {
        bool number = false;
        const double t = line.trimmed().toDouble(&number);
        if (number)
            beats.append(t);
    }
    return beats;
}

} // namespace ClickTracks
