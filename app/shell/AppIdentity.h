#pragma once

namespace AppIdentity {

// Application and organisation names: settings and the application data folder live under this one name.
inline constexpr char kName[] = "Quorbel Ornik";
inline constexpr char kDesktopFileName[] = "ornik";

// Sets the names on the running application object. Call right after it is created.
void apply();

} // namespace AppIdentity
