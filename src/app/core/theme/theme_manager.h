#pragma once

#include "core/theme/theme_manager_base.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zd {

// The application's palettes, text styles and theme. One instance, theme(),
// made on first use with the mode system; QML reaches it as the singleton
// ThemeManager.
class ThemeManager : public ThemeManagerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ThemeManager(QObject* parent = nullptr);

  AppTheme getTheme() const override;

  static ThemeManager* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

 protected:
  ColorMap getDarkColors() const override;
  ColorMap getLightColors() const override;
  TextStyleMap getLightTextStyles() const override;
};

// The global theme, created on first use.
ThemeManager& theme();

}  // namespace zd
