#pragma once

#include <QList>
#include <QString>

// Music with known beats, made with the ffmpeg tool at test time and cached with the other fixtures:
// metronome click tracks (a 1.5 kHz tick decaying in a few milliseconds over a faint noise floor) and a
// drum pattern (kick on beats 1 and 3, snare on 2 and 4, hats on every eighth), 44.1 kHz mono WAV. The
// beat k of a file lies at k x 60 / bpm seconds.
namespace ClickTracks {

// Empty when ffmpeg fails.
QString clickTrack(double bpm, int seconds);
QString drumPattern(double bpm, int seconds);
// Clicks whose tempo moves in a straight line from `fromBpm` at 0 to `toBpm` at the end.
QString rampClickTrack(double fromBpm, double toBpm, int seconds);
// Drums and bass: a broad kick with a bass note on beats 1 and 3, a soft rim shot on 2 and 4. Its
// two-beat pattern is much stronger than its beat.
QString drumsAndBass(double bpm, int seconds);

QList<double> beatTimes(double bpm, int seconds);
QList<double> rampBeatTimes(double fromBpm, double toBpm, int seconds);

// Distance from `t` to the nearest of the sorted `beats`.
double distanceToNearest(const QList<double>& beats, double t);

// Beat times that `aubio beat` reports for a file (empty when the tool fails or is missing).
QList<double> aubioBeats(const QString& path);

} // namespace ClickTracks
