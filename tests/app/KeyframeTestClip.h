#pragma once

// The clip that the keyframe tests edit, and exact times for QML-style seconds. Header only; include it
// from tests that link ornik_app.

#include "controller/AppControllerInternal.h"
#include "addons/EffectCatalog.h"
#include "model/Clip.h"
#include "model/Project.h"

#include "addons/TestPackageFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <cmath>
#include <limits>

namespace keyframetest {

constexpr ornik::TimeUs kClipStartUs = 2500000;

// Seconds that the controller reads back as exactly `us` microseconds.
inline double secondsFor(ornik::TimeUs us)
{
    double seconds = double(us) / 1000000.0;
    while (ornik::secondsToUs(seconds) < us)
        seconds = std::nextafter(seconds, std::numeric_limits<double>::infinity());
    while (ornik::secondsToUs(seconds) > us)
        seconds = std::nextafter(seconds, -std::numeric_limits<double>::infinity());
    return seconds;
}

// Timeline seconds of the clip-local time `localUs` of the test clip.
inline double atLocal(ornik::TimeUs localUs)
{
    return secondsFor(kClipStartUs + localUs);
}

// The catalog entry "blur" of the test clip's effect, written under `root` and loaded as the effect
// catalog: "amount" in [-10, 10]. False when the package could not be written.
inline bool useBlurEffectCatalog(const QString& root)
{
    const QJsonObject amount{{"key", "amount"}, {"min", -10}, {"max", 10}, {"default", 0.3}};
    if (!ornik::test::writeEffectManifest(root, "blur",
                                          QJsonObject{{"backend", "libav"}, {"id", "blur"}, {"filterName", "gblur"},
                                                      {"parameters", QJsonArray{amount}}}))
        return false;
    ornik::reloadEffectCatalog({root});
    return ornik::effectDefForId(QStringLiteral("blur")) != nullptr;
}

// Track 0 holds one video clip on [2.5 s, 6.5 s) with one effect "gblur" (catalog entry "blur", see
// useBlurEffectCatalog) whose static amount is 0.3 and whose parameters have no keys. Every property
// track is empty and switched on.
inline void useKeyframeClip(ornik::Project& project)
{
    ornik::Clip clip;
    clip.id = QStringLiteral("kf");
    clip.timelineStartUs = kClipStartUs;
    clip.timelineDurationUs = 4000000;
    clip.srcOutUs = 4000000;
    ornik::Effect blur;
    blur.name = QStringLiteral("gblur");
    blur.catalogId = QStringLiteral("blur");
    blur.parameters.insert(QStringLiteral("amount"), 0.3);
    clip.effects.append(blur);
    project.tracks[0].clips = {clip};
}

// A track with the given keys (plain: zero handles, corner and hold off).
inline ornik::KeyframeTrack<double> trackOf(const QMap<ornik::TimeUs, double>& keys, bool enabled = true)
{
    ornik::KeyframeTrack<double> track;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        track.setKeyframe(it.key(), it.value());
    track.enabled = enabled;
    return track;
}

inline ornik::Clip& keyframeClip(ornik::Project& project)
{
    return project.tracks[0].clips[0];
}

} // namespace keyframetest
