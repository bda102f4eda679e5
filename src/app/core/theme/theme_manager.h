#pragma once

#include "core/theme/theme_manager_base.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zd {

// The application's palettes, text styles and theme. One instance, held by
// the application's registry and made on first use with the mode system;
// QML reaches it as the singleton ThemeManager.
// The base is named with its namespace so that the QML type registration finds it.
class ThemeManager : public zd::ThemeManagerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Not default-constructible on purpose: Qt 6.4 makes a singleton with a
  // default constructor itself instead of calling create().
  explicit ThemeManager(QObject* parent);

  AppTheme getTheme() const override;

  static ThemeManager* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

 protected:
  ColorMap getDarkColors() const override;
  ColorMap getLightColors() const override;
  TextStyleMap getLightTextStyles() const override;
};

}  // namespace zd
