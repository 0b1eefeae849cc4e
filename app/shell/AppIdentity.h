#pragma once

namespace AppIdentity {

// Application and organisation names: settings and the application data folder live under this one name.
inline constexpr char kName[] = "Quorbel Ornik";
// Desktop entry id, reverse-domain.
inline constexpr char kDesktopFileName[] = "org.ornik.Ornik";

// Sets the names on the running application object. Call right after it is created.
void apply();

} // namespace AppIdentity
