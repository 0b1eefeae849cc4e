#pragma once

// The rules of effect templates that act on one clip, shared by the template edit and its tests. No
// project, no undo: each changes only the clip it is given. GUI thread.

#include "addons/EffectTemplateEntry.h"
#include "media/AudioBeatAnalysis.h"
#include "model/Clip.h"
#include "model/TimeUs.h"

#include <QList>
#include <QString>

// True when `name` ends with " (fg)", " (bg)" or " (clone)", letter case included.
bool isDerivedTemplateClipName(const QString& name);

// The first role track whose role equals `role` exactly, or null. Points into `entry`.
const ornik::EffectTemplateTrack* trackForRole(const ornik::EffectTemplateEntry& entry, const QString& role);

// Event times of `sync` as clip-local offsets from the clip's timeline start: "clip" gives 0 and the
// duration; "onset" the onsets inside the clip; "bar" the beats inside the clip whose position in the
// whole beat list is a bar start; anything else every beat inside the clip. `analysis` null: no
// analysis, an empty list but for "clip".
QList<ornik::TimeUs> templateEventTimes(const ornik::Clip& clip, const QString& sync,
                                        const ornik::AudioBeatAnalysis* analysis);

// Appends the catalog effect of each known layer with its parameters and writes each enabled pulse as
// keys of "fx.N.param": peak at an event, rest `decayMs` later (for "clip": peak first, rest last).
void applyTemplateLayersToClip(ornik::Clip& clip, const QList<ornik::EffectTemplateLayer>& layers,
                               const QString& sync, const QList<ornik::TimeUs>& events);

// An enabled pulse on a clip of positive duration: a speed curve at the clip's speed with a peak point
// at every event and a rest point `decayMs` later (positions clamped into 0..1); the duration follows
// the retimed source span. Later clips do not move.
void applyTemplateSpeedPulse(ornik::Clip& clip, const ornik::EffectTemplateSpeedPulse& pulse, const QString& sync,
                             const QList<ornik::TimeUs>& events);

// A role track on a clip: its layers, its opacity at 0 when below 0.999, then its speed pulse.
void applyTemplateRole(ornik::Clip& clip, const ornik::EffectTemplateTrack& role, const QString& sync,
                       const QList<ornik::TimeUs>& events);

// An earlier derived copy made ready again: no effects, opacity key at 0 set to `opacity`, a flat 1.0
// speed curve with the duration of its source span, and its embedded sound muted.
void resetTemplateDerivedClip(ornik::Clip& clip, double opacity);
