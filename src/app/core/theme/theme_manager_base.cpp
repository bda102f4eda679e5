/*
 * Decides between light and dark, keeps the resulting colours and styles, and passes each change
 * on to the application, the followed windows and QML. Mode changes, a replaced appearance source
 * and desktop notifications all end in refresh(), which stores the new state completely before it
 * notifies anyone. Desktop changes count only in system mode. A subclass must call refresh() once
 * it is constructed, as the maps are empty until then.
 */
#include "core/theme/theme_manager_base.h"

#include "core/thread_affinity.h"
#include "platform/plugin_registry.h"
#include "platform/system_colors.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QPalette>
#include <QPointer>
#include <QQuickWindow>

namespace zd {

namespace {
// Size of text that names no style of its own.
constexpr int kDefaultFontPixelSize = 14;
}  // namespace

// The three QML objects are children of the manager and live as long as it does, which their
// CONSTANT properties rely on.
ThemeManagerBase::ThemeManagerBase(QObject* parent)
    : QObject(parent),
      m_log(QStringLiteral("ThemeManager")),
      m_colorsObject(new ThemeColors(this, this)),
      m_textStylesObject(new ThemeTextStyles(this)),
      m_sizesObject(new ThemeSizes(this)) {}

ThemeManagerBase::~ThemeManagerBase() = default;

QColor ThemeManagerBase::color(AppColor slot) const {
  const auto it = m_colors.constFind(slot);
  if (it != m_colors.constEnd()) return *it;
  m_log.severe(QStringLiteral("Color %1 not found").arg(appColorText(slot)));
  return QColor::fromRgba(fixedColor::standardRed.light);
}

TextStyle ThemeManagerBase::style(AppTextStyle slot) const { return m_textStyles.value(slot); }

// The mode is stored first because refresh() reads it. Going from system to dark on a dark desktop
// emits themeModeChanged() but not themeChanged().
void ThemeManagerBase::setTheme(ThemeMode mode) {
  ZD_REQUIRE_OWN_THREAD();
  const bool modeChanged = mode != m_themeMode;
  m_themeMode = mode;
  refresh();
  if (modeChanged) Q_EMIT themeModeChanged();
}

void ThemeManagerBase::refresh() {
  ZD_REQUIRE_OWN_THREAD();
  const bool dark = m_themeMode == ThemeMode::dark || (m_themeMode == ThemeMode::system && systemPrefersDark());
  ColorMap colors = dark ? getDarkColors() : getLightColors();
  // Empty styles mark the first refresh, which has to be announced in any case.
  const bool paletteChanged = colors != m_colors || m_textStyles.isEmpty();
  m_colors = std::move(colors);
  // Comes after the colours are stored, since the styles look theirs up through color().
  m_textStyles = getLightTextStyles();
  const bool darkChanged = dark != m_isDark;
  m_isDark = dark;

  if (!paletteChanged && !darkChanged) return;
  // Windows destroyed since the last change have left null pointers behind.
  m_windows.removeAll(nullptr);
  const bool toApplication = m_applyToApplication && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (toApplication || !m_windows.isEmpty()) {
    const AppTheme theme = getTheme();
    if (toApplication) applyToApplication(theme);
    for (const QPointer<QQuickWindow>& window : std::as_const(m_windows)) applyToWindow(window, theme.palette);
  }
  // The style objects are updated before the general signals, so a handler of themeChanged() finds
  // fonts and colours that match.
  for (auto it = m_textStyles.cbegin(); it != m_textStyles.cend(); ++it)
    m_textStylesObject->at(it.key())->setStyle(it.value());
  Q_EMIT m_colorsObject->changed();
  if (darkChanged) Q_EMIT isDarkChanged();
  Q_EMIT themeChanged();
}

void ThemeManagerBase::applyToApplication(const AppTheme& theme) {
  QGuiApplication::setPalette(theme.palette);
  QFont font = QGuiApplication::font();
  // Once the family is set, later refreshes leave the application font and its size alone.
  if (!theme.fontFamily.isEmpty() && font.families() != QStringList{theme.fontFamily}) {
    font.setFamilies({theme.fontFamily});
    font.setPixelSize(kDefaultFontPixelSize);
    QGuiApplication::setFont(font);
  }
}

// Null and already followed windows are ignored, so repeated calls are harmless.
void ThemeManagerBase::followTheme(QQuickWindow* window) {
  if (!window || m_windows.contains(window)) return;
  m_windows.removeAll(nullptr);
  m_windows.append(window);
  applyToWindow(window, getTheme().palette);
}

void ThemeManagerBase::applyToWindow(QQuickWindow* window, const QPalette& palette) {
  // The window's palette object has a colour property per role ("window",
  // "buttonText", ...), for every group at once, and one group object per
  // state ("disabled", ...).
  auto* colors = window->property("palette").value<QObject*>();
  if (!colors) return;
  auto* disabled = colors->property("disabled").value<QObject*>();
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  for (int i = 0; i < roles.keyCount(); ++i) {
    const auto role = QPalette::ColorRole(roles.value(i));
    if (role >= QPalette::NColorRoles || role == QPalette::NoRole) continue;
    QByteArray name(roles.key(i));
    // The key "ButtonText" becomes the property "buttonText".
    name[0] = char(QChar::toLower(uchar(name[0])));
    // Old aliases of roles ("background") have no property of their own.
    if (colors->metaObject()->indexOfProperty(name.constData()) < 0) continue;
    colors->setProperty(name.constData(), palette.color(QPalette::Active, role));
    // Written after the general colour, which covers the disabled group too and would replace it.
    if (disabled) disabled->setProperty(name.constData(), palette.color(QPalette::Disabled, role));
  }
}

void ThemeManagerBase::setSystemAppearance(SystemAppearance source) {
  m_systemAppearance = std::move(source);
  if (m_themeMode == ThemeMode::system) refresh();
}

// A replaced source takes precedence and leaves the plugin unwatched; with neither, the answer is
// light.
bool ThemeManagerBase::systemPrefersDark() {
  if (m_systemAppearance) return m_systemAppearance();
  auto* colors = platform::plugin<platform::SystemColors>();
  if (!colors) return false;
  watchSystemColors(colors);
  return colors->isDarkMode();
}

void ThemeManagerBase::watchSystemColors(platform::SystemColors* colors) {
  // The plugin lives as long as its registration; a plugin registered anew is
  // watched from the next refresh on. Listeners are never removed: they die
  // with their plugin and do nothing once this manager is gone.
  if (colors == m_watched) return;
  m_watched = colors;
  QPointer<ThemeManagerBase> self(this);
  colors->addChangeListener([self]() {
    if (self) self->onSystemAppearanceChanged();
  });
}

// The listener stays registered in light and dark mode, so its calls are dropped here.
void ThemeManagerBase::onSystemAppearanceChanged() {
  if (m_themeMode != ThemeMode::system) return;
  m_log.fine(QStringLiteral("System appearance changed"));
  refresh();
}

// The enums are numbered differently, so a cast would go wrong: ThemeMode::dark is 2, which is
// System in Mode.
ThemeManagerBase::Mode ThemeManagerBase::toQmlMode(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return Light;
    case ThemeMode::dark:
      return Dark;
    case ThemeMode::system:
      break;
  }
  return System;
}

// A number outside the enum ends up as system.
ThemeMode ThemeManagerBase::fromQmlMode(Mode mode) {
  switch (mode) {
    case Light:
      return ThemeMode::light;
    case Dark:
      return ThemeMode::dark;
    case System:
      break;
  }
  return ThemeMode::system;
}

}  // namespace zd
