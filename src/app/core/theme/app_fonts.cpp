/*
 * Loads the bundled fonts once and registers substitutes for two family names; later calls return
 * the first result.
 */
#include "core/theme/app_fonts.h"

#include "core/logger.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace zd {

namespace {
// The one place that says which delivered family stands for which name.
struct FamilyAlias {
  const char* name;
  const char* delivered;
};
constexpr FamilyAlias kAliases[] = {{kBodyFamily, "Manrope"}, {kButtonFamily, "Sora"}};
}  // namespace

bool loadAppFonts() {
  static const bool loaded = [] {
    Logger log(QStringLiteral("ThemeManager"));
    bool ok = true;
    int count = 0;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.otf"), QStringLiteral("*.ttf")});
    while (it.hasNext()) {
      const QString file = it.next();
      ++count;
      // A failed font is logged and the loop goes on, so each bad file is reported.
      if (QFontDatabase::addApplicationFont(file) < 0) {
        log.severe(QStringLiteral("Font %1 could not be loaded").arg(file));
        ok = false;
      }
    }
    // Without this check an empty folder would count as success.
    if (count == 0) {
      log.severe(QStringLiteral("No fonts found in the application's resources"));
      ok = false;
    }
    // Qt turns to a substitution when the named family is not found, so asking for "Silka" then
    // gives Manrope.
    for (const auto& alias : kAliases)
      QFont::insertSubstitution(QLatin1String(alias.name), QLatin1String(alias.delivered));
    return ok;
  }();
  return loaded;
}

}  // namespace zd
