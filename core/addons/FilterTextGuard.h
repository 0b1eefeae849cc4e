#pragma once

#include <QString>
#include <QStringView>

// Checks for FFmpeg filter text made from package or project data, so that such data can neither add
// filters to a graph nor reach options that read or write files, open sockets or load code. What passes is
// what is known: filters of an allow-list of picture filters that touch nothing but frames, and of their
// options only those FFmpeg types as numbers, booleans, colours, sizes, rationals or named constants, plus
// a few text options listed with the values they may take. Stateless; any thread.
namespace ornik::FilterTextGuard {

// A filter name or option key: one or more of [A-Za-z0-9_].
bool isIdentifier(QStringView text);

// A value that can stand in filter text as it is: none of \ ' : , ; [ ] = and no control character.
// Plain numbers, words and signs pass unchanged.
bool isPlainValue(QStringView text);

// Filter arguments as a package template writes them, "name" or "name=args": one filter, no quoting,
// no graph punctuation (, ; [ ]) and no control character. `name` receives the filter name. Syntax only:
// the text must still pass isProjectFilterText before it joins a graph.
bool isSingleFilter(QStringView text, QString* name);

// The filter exists in libavfilter and is a source or a sink (it has no fixed inputs or no outputs).
bool isSourceOrSink(const QString& name);

// The filter is on the allow-list (compared with case) and present in this libavfilter.
bool isAllowedFilter(const QString& name);

// Not an allowed filter: the name may not stand in filter text from a project or package.
bool isRefusedForProject(const QString& name);

// An option key that names a file ("textfile", "fontfile", "stats_file", ...), compared without case.
bool isFileKey(QStringView key);

// `key=value` may be given to the allowed `filter`: the key is one of its own options (exact name) of an
// accepted type and the value is of that type, or the key is a listed text option and the value one it
// may take; a size asks for at most kMaxFilterSide per side. `reason` (may be null) receives why not.
bool isAllowedOption(const QString& filter, QStringView key, QStringView value, QString* reason);

// Largest picture side a size option (a width or height of scale, pad, crop, rotate, or an image size)
// may ask for, and how many times the canvas area a width and height given together may cover.
inline constexpr int kMaxFilterSide = 8192;
inline constexpr int kMaxCanvasAreaMultiple = 4;

// Filter text from a project or package: "name" or "name=key=value:key=value" with an allowed filter
// name and allowed options with plain values, sizes within kMaxFilterSide per side and, when
// `canvasPixels` is above 0, a width and height given together within kMaxCanvasAreaMultiple times that
// area. `name` receives the filter name, `reason` (may be null) why the text is refused.
bool isProjectFilterText(QStringView text, QString* name, QString* reason, qint64 canvasPixels = 0);
bool isProjectFilterText(QStringView text, QString* name);

} // namespace ornik::FilterTextGuard
