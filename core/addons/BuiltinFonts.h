#pragma once

#include <QString>

namespace ornik {

// The fonts that come with the program for its built-in text presets, outside the font catalog (which
// holds font add-ons only): every face file under `folder`, by default the "builtin-fonts" folder beside
// the program, registered with Qt's application font database, so that text draws in them by family
// name and the font picker lists them with the system's fonts. Registering a folder again is a no-op.
// Returns how many faces the folder gave. Thread: the GUI thread, before text is drawn.
int registerBuiltinFonts(const QString& folder = {});

} // namespace ornik
