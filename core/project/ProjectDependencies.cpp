/*
 * Walks a project's tracks and clips to build two duplicate-free lists in the order things are
 * first met. Add-ons are found by turning catalogue ids into package folders and asking the
 * registry which add-on holds each; AddonList merges repeated hits by id. Media paths go through
 * MediaList, where the first addition of a path fixes its role and embed flag, so the order of the
 * loops is part of the result.
 */
#include "project/ProjectDependencies.h"

#include "addons/AddonRegistry.h"
#include "addons/EffectCatalog.h"
#include "addons/FontCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"

#include <QDir>
#include <QSet>

namespace ornik::bundle {

namespace {

// Whether the cleaned `path` lies strictly inside the cleaned `root`; false when either is empty.
bool isUnder(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty())
        return false;
    // The trailing slash stops sibling folders from matching: with root /data/emoji the prefix is
    // /data/emoji/, so /data/emoji/a.png passes while /data/emoji2/a.png and /data/emoji itself do
    // not. A root of / already ends in one.
    QString prefix = QDir::cleanPath(root);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.size() > prefix.size() && cleaned.startsWith(prefix);
}

class AddonList
{
public:
    // The add-on holding `path`, once; an empty `kind` stands for every kind the add-on provides.
    void note(const QString& path, const QString& kind)
    {
        // A path without an owning add-on is dropped here, so callers can pass package folders and
        // clip paths unfiltered.
        const addon::InstalledAddon* owner = addon::addonForPath(path);
        if (!owner)
            return;
        for (AddonRef& ref : refs_) {
            if (ref.id != owner->id)
                continue;
            if (!kind.isEmpty() && !ref.kinds.contains(kind))
                ref.kinds.append(kind);
            return;
        }
        AddonRef ref{owner->id, owner->version, owner->name, {}};
        if (!kind.isEmpty()) {
            ref.kinds.append(kind);
        } else {
            for (const addon::InstalledProvide& provide : owner->provides) {
                if (!ref.kinds.contains(provide.kind))
                    ref.kinds.append(provide.kind);
            }
        }
        refs_.append(ref);
    }

    QList<AddonRef> refs() const { return refs_; }

private:
    QList<AddonRef> refs_;
};

class MediaList
{
public:
    void add(const QString& path, MediaRole role, bool embedded)
    {
        // Paths are compared as given, without cleaning, so two spellings of one file make two
        // entries. Empty paths are skipped, which lets callers add optional fields unchecked.
        if (path.isEmpty() || seen_.contains(path))
            return;
        seen_.insert(path);
        entries_.append(MediaEntry{path, QString(), role, embedded, -1});
    }

    QList<MediaEntry> entries() const { return entries_; }

private:
    QSet<QString> seen_;
    QList<MediaEntry> entries_;
};

bool isTextClip(const Clip& clip)
{
    return clip.type == ClipType::Text || clip.type == ClipType::Subtitle;
}

} // namespace

QList<AddonRef> collectAddons(const Project& project)
{
    AddonList list;
    bool hasEmoji = false;
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            for (const Effect& effect : clip.effects) {
                if (const EffectPresetEntry* entry = effectDefForId(effect.catalogId))
                    list.note(entry->gpuDefinition.packageDir, QStringLiteral("effects"));
            }
            for (const Effect& effect : clip.audioEffects) {
                if (const AudioEffectEntry* entry = audioEffectDefForId(effect.catalogId))
                    list.note(entry->packageDir, QStringLiteral("audio-effects"));
            }
            if (isTextClip(clip)) {
                if (const FontFamilyEntry* family = fontFamilyForName(clip.textStyle.fontFamily))
                    list.note(family->packageDir, QStringLiteral("fonts"));
            }
            list.note(clip.path, QString());
            hasEmoji = hasEmoji || !clip.emoji.isEmpty();
        }
        for (const Transition& transition : track.transitions) {
            if (const TransitionPresetEntry* entry = transitionDefForId(transition.kind))
                list.note(entry->gpuDefinition.packageDir, QStringLiteral("transitions"));
        }
    }
    // Done once after the walk: no particular font is looked up for a clip's emoji, so every root
    // the registry lists for this kind is noted.
    if (hasEmoji) {
        for (const QString& root : addon::addonRootsForKind(QStringLiteral("emoji-font")))
            list.note(root, QStringLiteral("emoji-font"));
    }
    return list.refs();
}

QList<MediaEntry> collectMedia(const Project& project, bool embedAll)
{
    const QString emojiDir = fs::appFolderPath(fs::AppFolder::Emoji);
    const QString denoisedDir = denoiseCacheDir();
    const auto embedSource = [&](const QString& path) { return embedAll || isUnder(path, denoisedDir); };

    MediaList list;
    for (const QString& id : project.assetOrder) {
        const MediaAsset* asset = project.asset(id);
        if (asset && !isUnder(asset->path, emojiDir))
            list.add(asset->path, MediaRole::Source, embedSource(asset->path));
    }
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            // Two separate tests: a clip with an emoji is left out wherever its path points, and
            // one without is still left out when its file lies in the emoji folder.
            if (clip.emoji.isEmpty() && !isUnder(clip.path, emojiDir))
                list.add(clip.path, MediaRole::Source, embedSource(clip.path));
        }
    }
    // A separate pass, so that all sources precede the mattes and face tracks. A file already
    // listed as a source keeps that role and flag when it turns up again here.
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            list.add(clip.mask.mattePath, MediaRole::Matte, true);
            list.add(clip.faceTrackPath, MediaRole::FaceTrack, true);
        }
    }
    return list.entries();
}

} // namespace ornik::bundle
