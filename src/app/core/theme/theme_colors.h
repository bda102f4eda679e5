#pragma once

#include "core/theme/theme_slots.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace zd {

class ThemeManagerBase;

// The active palette for QML: one property per colour slot, named as the slot
// (ThemeManager.colors.primaryText). All of them change together.
class ThemeColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Read from ThemeManager")
#define ZD_COLOR_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY changed)
  ZD_APP_COLORS(ZD_COLOR_PROPERTY)
#undef ZD_COLOR_PROPERTY

 public:
  explicit ThemeColors(const ThemeManagerBase* manager, QObject* parent = nullptr)
      : QObject(parent), m_manager(manager) {}

#define ZD_COLOR_GETTER(name) \
  QColor name() const { return value(AppColor::name); }
  ZD_APP_COLORS(ZD_COLOR_GETTER)
#undef ZD_COLOR_GETTER

 Q_SIGNALS:
  void changed();

 private:
  QColor value(AppColor slot) const;
  const ThemeManagerBase* m_manager;
};

}  // namespace zd
