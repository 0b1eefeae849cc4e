#pragma once

// Pieces of the project JSON reader and writer, shared between its source files and reached by the
// tests. Not part of the model's public interface.
#include "model/Clip.h"
#include "model/Effect.h"
#include "model/KeyframeTrack.h"
#include "model/ModelId.h"
#include "model/TextStyle.h"
#include "model/Transition.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ornik::detail {

QJsonObject keyframesToJson(const KeyframeTrack<double>& track);
KeyframeTrack<double> keyframesFromJson(const QJsonObject& object);
// An enabled track with one plain key at time 0.
KeyframeTrack<double> singleKeyframe(double value);
QJsonArray effectsToJson(const QList<Effect>& effects);
QList<Effect> effectsFromJson(const QJsonArray& array);

QJsonObject textHighlightToJson(const TextHighlight& highlight);
// The base when the object is empty, else the base with the keys found applied.
TextHighlight textHighlightFromJson(const QJsonObject& object, const TextHighlight& base);
QJsonObject textStyleToJson(const TextStyle& style);
// Missing keys come from a default style; the legacy "bold" decides the weight when "fontWeight" is absent.
TextStyle textStyleFromJson(const QJsonObject& object);

// All 39 keys of a clip object.
QJsonObject clipToJson(const Clip& clip);
// A clip object of version 2 and later; the project size serves the conversion of the earlier layout form.
Clip clipFromJsonV2(const QJsonObject& object, int projectWidth, int projectHeight);
// A version 1 clip object: times in seconds, the asset given by its position in assetIds.
Clip clipFromJsonV1(const QJsonObject& object, const QList<QString>& assetIds);
Transition transitionFromJson(const QJsonObject& object);

} // namespace ornik::detail
