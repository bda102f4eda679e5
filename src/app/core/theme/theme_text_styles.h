#pragma once

#include "core/theme/text_style.h"
#include "core/theme/theme_slots.h"

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>

namespace zd {

// One text style for QML: font, colour, proportional line height (1 for the
// natural one) and whether overflowing text ends in an ellipsis.
class ThemeTextStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Read from ThemeManager")
  Q_PROPERTY(QFont font READ font NOTIFY changed)
  Q_PROPERTY(QColor color READ color NOTIFY changed)
  Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY changed)
  Q_PROPERTY(bool ellipsis READ ellipsis NOTIFY changed)

 public:
  using QObject::QObject;

  QFont font() const { return m_font; }
  QColor color() const { return m_style.color; }
  qreal lineHeight() const { return m_style.lineHeight > 0 ? m_style.lineHeight : 1.0; }
  bool ellipsis() const { return m_style.ellipsis; }

  void setStyle(const TextStyle& style);

 Q_SIGNALS:
  void changed();

 private:
  TextStyle m_style;
  QFont m_font;
};

// The text styles for QML: one property per text style slot, named as the
// slot (ThemeManager.textStyles.windowTitle.font).
class ThemeTextStyles : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Read from ThemeManager")
#define ZD_STYLE_PROPERTY(name) Q_PROPERTY(zd::ThemeTextStyle* name READ name CONSTANT)
  ZD_APP_TEXT_STYLES(ZD_STYLE_PROPERTY)
#undef ZD_STYLE_PROPERTY

 public:
  explicit ThemeTextStyles(QObject* parent = nullptr);

#define ZD_STYLE_GETTER(name) \
  ThemeTextStyle* name() const { return at(AppTextStyle::name); }
  ZD_APP_TEXT_STYLES(ZD_STYLE_GETTER)
#undef ZD_STYLE_GETTER

  ThemeTextStyle* at(AppTextStyle slot) const { return m_styles[static_cast<int>(slot)]; }

 private:
  ThemeTextStyle* m_styles[kAppTextStyleCount];
};

}  // namespace zd
