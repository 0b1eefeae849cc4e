#pragma once

// Settings, clips and selection reads for controller tests. Header only; include it from tests that
// link ornik_app.

#include "controller/AppController.h"
#include "model/Clip.h"
#include "model/TimelineOps.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace controllertest {

constexpr ornik::TimeUs kSecond = 1000000;

// Test-mode standard paths, and settings kept in `settingsFolder` under an application name of the
// test's own. Call from initTestCase.
inline void useTestSettings(const QString& settingsFolder, const QString& applicationName)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("OrnikTests"));
    QCoreApplication::setApplicationName(applicationName);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
}

// A clip of `type` on [startUs, startUs + durationUs) showing the source range [0, durationUs).
inline ornik::Clip clipOf(const QString& id, ornik::TimeUs startUs, ornik::TimeUs durationUs,
                          ornik::ClipType type = ornik::ClipType::Video)
{
    ornik::Clip clip;
    clip.id = id;
    clip.type = type;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

// The primary selection and the transition selection as pairs.
inline ornik::ClipRef primary(const AppController& c)
{
    return {c.selectedTrack(), c.selectedClip()};
}

inline ornik::ClipRef transitionSelection(const AppController& c)
{
    return {c.selectedTransitionTrack(), c.selectedTransitionLeftClip()};
}

} // namespace controllertest
