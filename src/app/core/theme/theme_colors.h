#pragma once

#include "core/theme/theme_slots.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

// The colours that are not palette slots: the ones the design fixes, and the
// few the window's own chrome needs. X(name, light, dark) in ARGB; most are
// the same in both modes. QML reads them with the palette's slots
// (ThemeManager.colors.<name>); this list is the one place that names them.

// clang-format off
#define ZD_FIXED_COLORS(X) \
  /* The states' dots. */ \
  X(stateWorking, 0xFFD17E00, 0xFFD17E00)      /* downloading, converting, adding the tags */ \
  X(statePaused, 0xFF0070EF, 0xFF0070EF)       /* paused, or waiting for the store */ \
  X(stateFinished, 0xFF228C69, 0xFF228C69) \
  X(standardRed, 0xFFF44336, 0xFFF44336)       /* errors, count badges, the dialogs' and the retry button's frames, a slot without value */ \
  X(retryIcon, 0xFFD1404D, 0xFFD1404D) \
  X(accent, 0xFFEE8C36, 0xFFEE8C36)            /* the settings menu, the chosen theme card, the settings' focus rings */ \
  X(busyIndicator, 0xDAFF3366, 0xDAFF3366) \
  X(buttonTint, 0xFFFFFFFF, 0xFF000000)        /* over a filled button while hovered or pressed */ \
  X(scrim, 0x66000000, 0x99000000)             /* behind a modal dialog */ \
  /* The frameless window's own buttons. */ \
  X(windowButtonHover, 0x14000000, 0x26FFFFFF) \
  X(windowCloseHover, 0xFFE81123, 0xFFE81123) \
  X(windowCloseGlyph, 0xFFFFFFFF, 0xFFFFFFFF)
// clang-format on

namespace zd {

// The fixed colours for C++: fixedColor::name is the pair of the list.
namespace fixedColor {
struct Pair {
  QRgb light;
  QRgb dark;
  constexpr QRgb in(bool isDark) const { return isDark ? dark : light; }
};
#define ZD_FIXED_COLOR_PAIR(name, light, dark) inline constexpr Pair name{light, dark};
ZD_FIXED_COLORS(ZD_FIXED_COLOR_PAIR)
#undef ZD_FIXED_COLOR_PAIR
#define ZD_FIXED_COLOR_ONE(name, light, dark) +1
inline constexpr int kCount = 0 ZD_FIXED_COLORS(ZD_FIXED_COLOR_ONE);
#undef ZD_FIXED_COLOR_ONE
}  // namespace fixedColor

class ThemeManagerBase;

// The active palette for QML: one property per colour slot, named as the slot
// (ThemeManager.colors.primaryText), and one per fixed colour, in the active
// mode. All of them change together.
class ThemeColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Read from ThemeManager")
#define ZD_COLOR_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY changed)
  ZD_APP_COLORS(ZD_COLOR_PROPERTY)
#undef ZD_COLOR_PROPERTY
#define ZD_FIXED_COLOR_PROPERTY(name, light, dark) Q_PROPERTY(QColor name READ name NOTIFY changed)
  ZD_FIXED_COLORS(ZD_FIXED_COLOR_PROPERTY)
#undef ZD_FIXED_COLOR_PROPERTY

 public:
  explicit ThemeColors(const ThemeManagerBase* manager, QObject* parent = nullptr)
      : QObject(parent), m_manager(manager) {}

#define ZD_COLOR_GETTER(name) \
  QColor name() const { return value(AppColor::name); }
  ZD_APP_COLORS(ZD_COLOR_GETTER)
#undef ZD_COLOR_GETTER
#define ZD_FIXED_COLOR_GETTER(name, light, dark) \
  QColor name() const { return fixed(fixedColor::name); }
  ZD_FIXED_COLORS(ZD_FIXED_COLOR_GETTER)
#undef ZD_FIXED_COLOR_GETTER

 Q_SIGNALS:
  void changed();

 private:
  QColor value(AppColor slot) const;
  QColor fixed(fixedColor::Pair pair) const;
  const ThemeManagerBase* m_manager;
};

}  // namespace zd
