#include "controller/AppController.h"

#include "controller/AppControllerSelectionInternal.h"

#include "addons/TransitionCatalog.h"
#include "model/Transition.h"

namespace ornik {

QVariantMap transitionToMap(const Track& track, const Transition& transition)
{
    TimeUs startUs = 0; // both stay 0 without a window
    TimeUs endUs = 0;
    const bool hasWindow = transitionWindow(track, transition, startUs, endUs);
    const Clip* from = clipById(track, transition.fromClipId);
    const Clip* to = clipById(track, transition.toClipId);
    const bool overlapping = from && to && clipsPhysicallyOverlap(*from, *to);
    const TimeUs durationUs = hasWindow ? endUs - startUs : transition.durationUs;

    // Catalog entries stay valid for the whole process, across reloads.
    const TransitionPresetEntry* definition = transitionDefForId(transition.kind);
    QVariantList params;
    if (definition) {
        const QMap<QString, QVariant> resolved = resolvedTransitionParameters(transition, *definition);
        params.reserve(definition->params.size());
        for (const EffectParamSpec& spec : definition->params) {
            const auto value = resolved.constFind(spec.key);
            params.append(QVariantMap{
                {QStringLiteral("key"), spec.key},
                {QStringLiteral("label"), spec.label},
                {QStringLiteral("min"), spec.minValue},
                {QStringLiteral("max"), spec.maxValue},
                {QStringLiteral("default"), spec.defaultValue},
                {QStringLiteral("isBoolean"), spec.isBool},
                {QStringLiteral("value"), value != resolved.constEnd() ? value.value() : QVariant(spec.defaultValue)},
            });
        }
    }

    return {
        {QStringLiteral("id"), transition.id},
        {QStringLiteral("fromClipId"), transition.fromClipId},
        {QStringLiteral("toClipId"), transition.toClipId},
        {QStringLiteral("kind"), transition.kind},
        {QStringLiteral("label"), definition ? definition->displayName : transition.kind},
        {QStringLiteral("duration"), double(durationUs) / 1000000.0},
        {QStringLiteral("start"), double(startUs) / 1000000.0},
        {QStringLiteral("end"), double(endUs) / 1000000.0},
        {QStringLiteral("overlapping"), overlapping},
        {QStringLiteral("params"), params},
    };
}

} // namespace ornik

// The transition and effect commands are not built yet: each changes nothing.

void AppController::addTransition(int, int, const QString&, double)
{
}

void AppController::removeTransition(int, const QString&)
{
}

void AppController::setTransitionDuration(int, const QString&, double)
{
}

void AppController::setTransitionKind(int, const QString&, const QString&)
{
}

void AppController::setTransitionParam(int, const QString&, const QString&, double)
{
}

void AppController::removeEffect(int, int, int)
{
}

void AppController::removeAudioEffect(int, int, int)
{
}

void AppController::setEffectParam(int, int, int, const QString&, double)
{
}

void AppController::setAudioEffectParam(int, int, int, const QString&, double)
{
}
