#pragma once

namespace zd {

// The font families the text styles name. "Silka" and "Grotesk" are served
// by openly licensed substitutes delivered with the application (Manrope and
// Sora); "Inter" is itself.
inline constexpr const char* kBodyFamily = "Silka";
inline constexpr const char* kButtonFamily = "Grotesk";
inline constexpr const char* kSelectorFamily = "Inter";

// Registers the fonts compiled into the application and maps the families
// above onto them. Runs once; needs a GUI application. Returns false when a
// font could not be loaded (each failure is logged).
bool loadAppFonts();

}  // namespace zd
