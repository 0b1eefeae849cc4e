#pragma once

#include "addons/EffectParamSpec.h"
#include "addons/GpuEffectDefinition.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// What every package catalog and model locator shares: its search folders, package-relative files and
// the "parameters" and "fixedParams" manifest fragments. Stateless and reentrant: each call works from
// its arguments, the environment, the application folders and the add-on registry. Errors go to an
// optional out-parameter and are never logged here.
namespace ornik::GpuPackageParse {

// The folders to search for packages of one kind, in search order (the first folder wins where a
// catalog keeps one package per id): the non-empty ':'-separated parts of the environment variable
// `envVar`, the add-on roots of `kind` (when not empty), the application's folder joined with `subdir`,
// the application data folder joined with `subdir`. Exact duplicates are dropped, the first one stays.
// Folders are not checked for existence.
QStringList defaultSearchPaths(const QString& envVar, const QString& subdir, const QString& kind);

// `path` joined to `packageDir` (an absolute path only cleaned) when a file or folder exists there,
// else an empty text. Empty for an empty path.
QString resolvePackageAsset(const QString& packageDir, const QString& path);

// A category as a slug of a-z, 0-9 and '_', e.g. " Color & Light " -> "color_light"; never empty
// ("misc").
QString slugifyCategory(const QString& text);

// Booleans as bool, every number as double, texts as text; arrays, objects and null as Qt's JSON
// conversion gives them.
QVariant jsonToVariant(const QJsonValue& value);

// Sets map[name] = jsonToVariant(value) for each member of `object`; other entries stay.
void parseFixedParams(const QJsonObject& object, QMap<QString, QVariant>* map);

// Appends one spec per element of `array` to `specs` (not cleared first). Stops at the first bad
// element, keeping what was appended before it: "parameter missing identifier", or, with
// `reserveGpuNames`, "parameter '%1' collides with reserved uniform" for a name the pass runner sets.
bool parseParameters(
    const QJsonArray& array, QList<ornik::EffectParamSpec>* specs, bool reserveGpuNames, QString* error);

// The whole file decoded as UTF-8; empty with "cannot open %1" (`path`) when it cannot be opened.
// An empty file gives an empty text and leaves *error alone.
QString readTextFile(const QString& path, QString* error);

// Largest intermediate buffer scale: a buffer covers at most four times the area of the effect's output.
inline constexpr double kMaxBufferScale = 2.0;

// Reads the "pipeline" member of a package manifest into `definition` (a fresh one whose packageDir the
// caller has set), resolving and reading every shader file relative to `packageDir`. Source-texture
// inputs may use indices 0..maxSourceIndex (effects 0, transitions 1); an intermediate buffer's scale is
// above 0 and at most kMaxBufferScale. True with `valid` set when the whole pipeline was read; otherwise
// false with the first fault in *error, `valid` false and the records read before the fault left in place.
bool loadGpuPipeline(const QJsonObject& manifest, const QString& packageDir, int maxSourceIndex,
    ornik::GpuEffectDefinition* definition, QString* error);

} // namespace ornik::GpuPackageParse
