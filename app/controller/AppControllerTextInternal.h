#pragma once

// Text-clip rules of the controller's text commands; declared here so that tests reach them.

#include <QString>

namespace ornik {

// A text clip's name after its text is edited: the first 32 UTF-16 code units (all of a shorter text),
// or 31 when the 32nd opens a surrogate pair the cut would split, so the name stays valid UTF-16 and
// survives the UTF-8 project file unchanged.
QString editedTextClipName(const QString& text);

} // namespace ornik
