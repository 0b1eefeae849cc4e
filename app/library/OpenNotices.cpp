/*
 * Builds the notices that tell a user what in a project will not show. Two independent scans feed
 * them: one collects media paths that exist but are not regular files, the other tries each clip's
 * effects against the filter check and keeps the reason for a refusal. Each scan adds at most one
 * notice, worded for one finding or for several, and a project with no findings gives an empty
 * list. The project is only read.
 */
#include "library/OpenNotices.h"

#include "addons/EffectCatalog.h"
#include "media/MediaInput.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace OpenNotices {

namespace {

// File names of the project's media paths that exist and are no regular files, sorted, each once.
QStringList notMediaFiles(const ornik::Project& project)
{
    // Clips are gathered besides assets, as a clip carries a path of its own. The set keeps a file
    // used by many clips from being tested again each time.
    QSet<QString> paths;
    for (const ornik::MediaAsset& asset : project.assets)
        paths.insert(asset.path);
    for (const ornik::Track& track : project.tracks) {
        for (const ornik::Clip& clip : track.clips)
            paths.insert(clip.path);
    }
    QStringList names;
    for (const QString& path : std::as_const(paths)) {
        // A path where nothing exists is passed over: a missing file is not reported here.
        if (path.isEmpty() || !QFileInfo::exists(path) || ornik::isRegularMediaFile(path))
            continue;
        const QString name = QFileInfo(path).fileName();
        // A path that ends in a slash has no file name, so the whole path is shown.
        names.append(name.isEmpty() ? path : name);
    }
    // Different folders can hold the same name, as "/a/x" and "/b/x" do. std::unique drops only
    // neighbours that are equal, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Why the effect is refused at any of its key times (its static values first), "" when it is not.
QString effectRefusal(const ornik::Effect& effect, qint64 canvasPixels)
{
    // Time 0 makes sure an effect without keyframes is still checked once.
    QList<ornik::TimeUs> times{0};
    for (const ornik::KeyframeTrack<double>& track : effect.paramKeyframes)
        times.append(track.keyframes.keys());
    for (ornik::TimeUs t : std::as_const(times)) {
        QString refusal;
        ornik::checkedFilterTextForEffect(effect.resolvedAt(t), &refusal, canvasPixels);
        if (refusal.isEmpty())
            continue;
        // The reason, after the log line's effect name.
        QString reason = refusal.section(QStringLiteral("': "), 1);
        // The guard's own prefix is cut as well, so "filter text not allowed: abc" is shown as
        // "abc". Returning here ends the search at the first refused time, which gives one reason
        // per effect.
        const QString guardPrefix = QStringLiteral("filter text not allowed: ");
        return reason.startsWith(guardPrefix) ? reason.mid(guardPrefix.size()) : reason;
    }
    return {};
}

// One line per refused effect: which effect of which clip, and why.
QStringList refusedEffects(const ornik::Project& project)
{
    // Widened before multiplying: 50000 by 50000 is 2.5e9, too large for a 32-bit int. A width or
    // height of 0 or less counts as 1.
    const qint64 canvasPixels = qint64(std::max(project.width, 1)) * std::max(project.height, 1);
    QStringList lines;
    for (const ornik::Track& track : project.tracks) {
        for (const ornik::Clip& clip : track.clips) {
            for (const ornik::Effect& effect : clip.effects) {
                const QString reason = effectRefusal(effect, canvasPixels);
                if (reason.isEmpty())
                    continue;
                const QString effectName = effect.catalogId.isEmpty() ? effect.name : effect.catalogId;
                // The three texts go in through a single arg call, so a clip name that contains
                // "%3" is not taken for a place marker.
                lines.append(QStringLiteral("\"%1\" on \"%2\" (%3)")
                                 .arg(effectName, clip.name.isEmpty() ? QFileInfo(clip.path).fileName() : clip.name,
                                      reason));
            }
        }
    }
    return lines;
}

} // namespace

QStringList of(const ornik::Project& project)
{
    QStringList notices;
    const QStringList names = notMediaFiles(project);
    if (names.size() == 1) {
        notices.append(QStringLiteral("This project uses \"%1\", which is %2 \u2014 it won\u2019t show.")
                           .arg(names.first(), QLatin1String(ornik::kNotMediaFileText)));
    } else if (names.size() > 1) {
        // The number is filled in first and the names last, so a "%" in a file name is left alone.
        // Five names show as the first three followed by an ellipsis.
        notices.append(QStringLiteral("This project uses %1 paths that are not media files (%2%3) \u2014 they "
                                      "won\u2019t show.")
                           .arg(names.size())
                           .arg(names.mid(0, 3).join(QStringLiteral(", ")),
                                names.size() > 3 ? QStringLiteral(", \u2026") : QString()));
    }
    const QStringList effects = refusedEffects(project);
    if (effects.size() == 1) {
        notices.append(QStringLiteral("The effect %1 was refused \u2014 it won\u2019t show.").arg(effects.first()));
    } else if (effects.size() > 1) {
        notices.append(QStringLiteral("%1 effects were refused (%2%3) \u2014 they won\u2019t show.")
                           .arg(effects.size())
                           .arg(effects.mid(0, 3).join(QStringLiteral(", ")),
                                effects.size() > 3 ? QStringLiteral(", \u2026") : QString()));
    }
    return notices;
}

} // namespace OpenNotices
