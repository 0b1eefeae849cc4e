#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace ornik {

// Pushes one effect parameter to `peak` at every sync event and lets it fall back to `rest`.
struct EffectTemplatePulse
{
    QString param; // a parameter key of the layer's effect
    double rest = 0.0;
    double peak = 1.0;
    int decayMs = 100;
    bool enabled = false;
};

// One effect of the effect catalog to add, with its parameter values.
struct EffectTemplateLayer
{
    QString effectId;
    QMap<QString, QVariant> params;
    EffectTemplatePulse pulse;
};

// Pushes the clip's playback speed to `peak` at every sync event.
struct EffectTemplateSpeedPulse
{
    double rest = 1.0;
    double peak = 0.4;
    int decayMs = 600;
    bool enabled = false;
};

// The effects of one role ("foreground", "background", "clone") of a cut-out template.
struct EffectTemplateTrack
{
    QString role;
    QList<EffectTemplateLayer> layers; // may be empty
    double opacity = 1.0;
    EffectTemplateSpeedPulse speedPulse;
};

// Most copies of the subject a template makes, and the largest size of a copy against the clip's.
inline constexpr int kMaxTemplateClones = 8;
inline constexpr double kMaxTemplateCloneScale = 4.0;

// Copies of the cut-out subject; the i-th uses the i-th opacity and scale where the lists reach. The
// catalog keeps `count` within 0..kMaxTemplateClones, opacities within 0..1 and scales within
// 0..kMaxTemplateCloneScale.
struct EffectTemplateClones
{
    int count = 0;
    QList<double> opacity;
    QList<double> scale;
};

// One effect template as read from its "template.json". A plain value.
struct EffectTemplateEntry
{
    QString id;
    QString displayName; // the id when the manifest gives none
    QString category; // slug
    int order = 0;
    QString sync; // "clip", "onset", "beat" or "bar"; not validated
    bool requiresSegmentation = false;
    QList<EffectTemplateLayer> layers; // read only when there are no tracks
    QList<EffectTemplateTrack> tracks;
    EffectTemplateClones clones;
    EffectTemplateSpeedPulse speedPulse;
    QString packageDir;
    QString thumbnailPath; // the package's "thumbnail.png", or empty when missing
};

} // namespace ornik
