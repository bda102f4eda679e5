#pragma once

#include "core/logger.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_style.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_mode.h"
#include "core/theme/theme_sizes.h"
#include "core/theme/theme_slots.h"
#include "core/theme/theme_text_styles.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

namespace zd {

namespace platform {
class SystemColors;
}

using ColorMap = QHash<AppColor, QColor>;
using TextStyleMap = QHash<AppTextStyle, TextStyle>;

// Holds the active palette and text styles and switches between the light and
// the dark palette by the requested mode. Subclasses supply the palettes, the
// text styles and the application theme.
class ThemeManagerBase : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
  Q_PROPERTY(Mode themeMode READ qmlThemeMode WRITE setQmlThemeMode NOTIFY themeModeChanged)
  Q_PROPERTY(zd::ThemeColors* colors READ colorsObject CONSTANT)
  Q_PROPERTY(zd::ThemeTextStyles* textStyles READ textStylesObject CONSTANT)
  Q_PROPERTY(zd::ThemeSizes* sizes READ sizesObject CONSTANT)
  Q_PROPERTY(int appBarHeight READ appBarHeight CONSTANT)

 public:
  // The modes as QML and the settings page number them: 0 light, 1 dark, 2 system.
  enum Mode { Light, Dark, System };
  Q_ENUM(Mode)

  // Tells whether the desktop currently prefers a dark appearance.
  using SystemAppearance = std::function<bool()>;

  explicit ThemeManagerBase(QObject* parent = nullptr);
  ~ThemeManagerBase() override;

  // The slot's value in the active palette; a slot without value is reported
  // and drawn in red.
  QColor color(AppColor slot) const;
  // The slot's style; a slot without style gives the plain default style.
  TextStyle style(AppTextStyle slot) const;

  ThemeMode currentTheme() const { return m_themeMode; }
  void setTheme(ThemeMode mode);
  // Chooses the palette, rebuilds the text styles and applies the theme.
  void refresh();
  virtual AppTheme getTheme() const = 0;

  bool isDark() const { return m_isDark; }
  const ColorMap& colors() const { return m_colors; }
  const TextStyleMap& textStyles() const { return m_textStyles; }

  // Replaces the desktop's appearance as read from the system-colours plugin (tests).
  void setSystemAppearance(SystemAppearance source);
  // Whether refresh hands the theme to the running application (palette of
  // the stock controls). On by default when there is a GUI application.
  void setApplyToApplication(bool apply) { m_applyToApplication = apply; }
  // The window's stock controls (the folder chooser's among them) take their
  // colours from the window's palette, which does not follow the
  // application's: the window gets the theme's palette now and at every
  // change of it.
  Q_INVOKABLE void followTheme(QQuickWindow* window);

  ThemeColors* colorsObject() const { return m_colorsObject; }
  ThemeTextStyles* textStylesObject() const { return m_textStylesObject; }
  ThemeSizes* sizesObject() const { return m_sizesObject; }
  int appBarHeight() const { return getTheme().appBarHeight; }

  static Mode toQmlMode(ThemeMode mode);
  static ThemeMode fromQmlMode(Mode mode);

 Q_SIGNALS:
  void isDarkChanged();
  void themeModeChanged();
  // After every refresh that changed the palette.
  void themeChanged();

 protected:
  virtual ColorMap getDarkColors() const = 0;
  virtual ColorMap getLightColors() const = 0;
  // Built from the active palette (color()).
  virtual TextStyleMap getLightTextStyles() const = 0;

 private:
  Mode qmlThemeMode() const { return toQmlMode(m_themeMode); }
  void setQmlThemeMode(Mode mode) { setTheme(fromQmlMode(mode)); }
  static void applyToApplication(const AppTheme& theme);
  static void applyToWindow(QQuickWindow* window, const QPalette& palette);
  bool systemPrefersDark();
  void watchSystemColors(platform::SystemColors* colors);
  void onSystemAppearanceChanged();

  Logger m_log;
  bool m_isDark = false;
  ThemeMode m_themeMode = ThemeMode::system;
  ColorMap m_colors;
  TextStyleMap m_textStyles;
  SystemAppearance m_systemAppearance;
  platform::SystemColors* m_watched = nullptr;
  bool m_applyToApplication = true;
  QList<QPointer<QQuickWindow>> m_windows;
  ThemeColors* m_colorsObject;
  ThemeTextStyles* m_textStylesObject;
  ThemeSizes* m_sizesObject;
};

}  // namespace zd
