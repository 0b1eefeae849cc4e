#pragma once

#include <QString>
#include <QStringView>

// Checks for FFmpeg filter text made from package or project data, so that such data can neither add
// filters to a graph nor reach options that read files or load code. Stateless; any thread.
namespace ornik::FilterTextGuard {

// A filter name or option key: one or more of [A-Za-z0-9_].
bool isIdentifier(QStringView text);

// A value that can stand in filter text as it is: none of \ ' : , ; [ ] = and no control character.
// Plain numbers, words and signs pass unchanged.
bool isPlainValue(QStringView text);

// Filter arguments as a package template writes them, "name" or "name=args": one filter, no quoting,
// no graph punctuation (, ; [ ]) and no control character. `name` receives the filter name.
bool isSingleFilter(QStringView text, QString* name);

// The filter exists in libavfilter and is a source or a sink (it has no fixed inputs or no outputs).
bool isSourceOrSink(const QString& name);

// A filter that loads plug-ins or opens files or sockets by its options: refused when the name comes
// from a project.
bool isRefusedForProject(const QString& name);

// An option key that names a file ("textfile", "fontfile", "stats_file", ...), compared without case.
bool isFileKey(QStringView key);

// Filter text whose name and options come from a project: "name" or "name=key=value:key=value" with an
// identifier name that is neither refused for projects nor a source or sink, identifier keys that name no
// file and plain values. `name` receives the filter name.
bool isProjectFilterText(QStringView text, QString* name);

} // namespace ornik::FilterTextGuard
