#include "render/FilterGraphCache.h"

#include "addons/EffectCatalog.h"
#include "render/CpuFilterGraph.h"

#include <QSet>
#include <QStringList>

#include <mutex>
#include <unordered_map>

namespace ornik {

namespace {

// One run's graph and what it was made from.
struct RunGraph
{
    QList<ornik::Effect> effects;
    QList<const ornik::EffectPresetEntry*> entries; // catalog entries at the time: a reload gives new ones
    QString graphText;                                 // "" when no effect of the run has usable text
    QStringList filters;                               // filters the configured graph may hold
    std::unique_ptr<CpuFilterGraph> graph;             // null while in use or not built
    bool failed = false;                               // the graph did not configure
    quint64 lastUse = 0;
};

QList<const ornik::EffectPresetEntry*> entriesOf(const QList<ornik::Effect>& effects)
{
    QList<const ornik::EffectPresetEntry*> entries;
    entries.reserve(effects.size());
    for (const ornik::Effect& effect : effects)
        entries.append(effect.catalogId.isEmpty() ? nullptr : ornik::effectDefForId(effect.catalogId));
    return entries;
}

constexpr qsizetype kLoggedLimit = 1024; // refusal lines remembered; more: forgotten and logged again

} // namespace

struct FilterGraphCache::State
{
    std::mutex mutex;
    // Guarded by mutex.
    std::unordered_map<QString, RunGraph> graphs;
    QSet<QString> loggedRefusals; // run key + refusal line
    quint64 uses = 0;
    int built = 0;

    // Fills the slot's text from its effects; logs refusals not logged before under `key`. Lock held.
    void refreshTextLocked(RunGraph& slot, const QString& key)
    {
        QStringList texts;
        QStringList filters;
        for (const ornik::Effect& effect : std::as_const(slot.effects)) {
            QString refusal;
            const QString text = ornik::checkedFilterTextForEffect(effect, &refusal);
            if (!refusal.isEmpty() && !loggedRefusals.contains(key + refusal)) {
                if (loggedRefusals.size() >= kLoggedLimit)
                    loggedRefusals.clear();
                loggedRefusals.insert(key + refusal);
                qWarning("%s", qPrintable(refusal));
            }
            if (text.isEmpty())
                continue;
            texts.append(text);
            filters.append(text.section(QLatin1Char('='), 0, 0));
        }
        filters.append(QStringLiteral("format"));
        slot.graphText = texts.isEmpty() ? QString()
                                         : QStringLiteral("[in] %1,format=rgba [out]").arg(texts.join(QLatin1Char(',')));
        slot.filters = filters;
        slot.graph.reset();
        slot.failed = false;
    }

    // Drops the least recently used slot when the cache is full. Lock held.
    void makeRoomLocked()
    {
        if (graphs.size() < FilterGraphCache::kLimit)
            return;
        auto oldest = graphs.begin();
        for (auto it = graphs.begin(); it != graphs.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }
        graphs.erase(oldest);
    }
};

FilterGraphCache::FilterGraphCache()
    : state_(std::make_unique<State>())
{
}

FilterGraphCache::~FilterGraphCache() = default;

FilterGraphCache& FilterGraphCache::instance()
{
    static FilterGraphCache cache;
    return cache;
}

QImage FilterGraphCache::apply(const QString& key, const QImage& picture, const QList<ornik::Effect>& run)
{
    if (picture.isNull() || run.isEmpty())
        return picture;
    const QList<const ornik::EffectPresetEntry*> entries = entriesOf(run);
    // Preview and export may filter the same clip at two sizes at once: one graph for each.
    const QString slotKey
        = key + QLatin1Char('@') + QString::number(picture.width()) + QLatin1Char('x') + QString::number(picture.height());
    QString graphText;
    QStringList filters;
    std::unique_ptr<CpuFilterGraph> graph;
    {
        std::lock_guard lock(state_->mutex);
        auto found = state_->graphs.find(slotKey);
        if (found == state_->graphs.end()) {
            state_->makeRoomLocked();
            found = state_->graphs.emplace(slotKey, RunGraph()).first;
        }
        RunGraph& slot = found->second;
        slot.lastUse = ++state_->uses;
        if (slot.effects != run || slot.entries != entries) {
            slot.effects = run;
            slot.entries = entries;
            state_->refreshTextLocked(slot, key);
        }
        if (slot.graphText.isEmpty() || slot.failed)
            return picture;
        graphText = slot.graphText;
        filters = slot.filters;
        graph = std::move(slot.graph);
    }

    if (!graph) {
        graph = std::make_unique<CpuFilterGraph>();
        const bool built = graph->build(graphText, picture.size(), filters);
        std::lock_guard lock(state_->mutex);
        ++state_->built;
        if (!built) {
            const auto found = state_->graphs.find(slotKey);
            if (found != state_->graphs.end() && found->second.graphText == graphText)
                found->second.failed = true;
            return picture;
        }
    }

    bool ok = false;
    const QImage result = graph->run(picture, &ok);
    std::lock_guard lock(state_->mutex);
    const auto found = state_->graphs.find(slotKey);
    if (found != state_->graphs.end() && found->second.graphText == graphText) {
        // A graph that gave no frame may hold one: never used again, nor rebuilt for the same text.
        if (!ok)
            found->second.failed = true;
        else if (!found->second.graph)
            found->second.graph = std::move(graph);
    }
    return result;
}

int FilterGraphCache::graphsBuilt() const
{
    std::lock_guard lock(state_->mutex);
    return state_->built;
}

} // namespace ornik
