/*
 * Supplies the concrete palettes, text styles and application theme that the base class switches
 * between. Two constant tables hold the values: the palette methods turn one column of the first
 * into a colour map, and the styles name colour slots that are looked up in whichever palette is
 * active. The base's refresh() therefore has to store the colours before it asks for the styles,
 * and both before the theme is built. QML and C++ share the registry's single instance.
 */
#include "core/theme/theme_manager.h"

#include "core/app_objects.h"
#include "core/registry.h"
#include "core/theme/app_fonts.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>

namespace zd {

namespace {

// Plain ARGB numbers instead of QColor, so that the table can be constexpr.
struct PaletteEntry {
  AppColor slot;
  QRgb light;
  QRgb dark;
};

// Both palettes, slot by slot: light surfaces with dark text, and dark
// surfaces with light text. The emphasis orange and the badge text are the
// same in both.
constexpr PaletteEntry kPalettes[] = {
    {AppColor::primary, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::primaryText, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::secondaryText, 0xFF6E6E78, 0xFFA1A1AB},
    {AppColor::btnNumber, 0xFFFFFFFF, 0xFF17171C},
    {AppColor::thirdText, 0xFF9B9BA5, 0xFF74747E},
    {AppColor::pathArea, 0xFFF4F4F6, 0xFF26262C},
    {AppColor::pathBorderArea, 0xFFDCDCE2, 0xFF3A3A42},
    {AppColor::background, 0xFFFFFFFF, 0xFF1C1C21},
    {AppColor::border, 0xFFE3E3E8, 0xFF34343C},
    {AppColor::pageBackground, 0xFFF7F7F9, 0xFF151519},
    {AppColor::albumContent, 0xFFF1F1F4, 0xFF222228},
    {AppColor::btn, 0xFFEDEDF1, 0xFF2C2C33},
    {AppColor::btnIcon, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::btnSelected, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::btnSelectedIcon, 0xFFFFFFFF, 0xFF17171C},
    {AppColor::btnRetry, 0xFFFDECEE, 0xFF3A2226},
    {AppColor::btnBorder, 0xFFCFCFD7, 0xFF45454E},
    {AppColor::badge, fixedColor::stateWorking.light, fixedColor::stateWorking.dark},  // the in-progress orange
    {AppColor::badgeText, 0xFFFFFFFF, 0xFFFFFFFF},
    {AppColor::selectedBorder, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::scaffoldBackground, 0xFFFFFFFF, 0xFF121216},
    {AppColor::appbar, 0xFFFFFFFF, 0xFF1C1C21},
    {AppColor::bottomAppBar, 0xFFFFFFFF, 0xFF1C1C21},
    {AppColor::leftBar, 0xFFFFFFFF, 0xFF1C1C21},
    {AppColor::settingItem, 0xFFFFFFFF, 0xFF1C1C21},
    {AppColor::settingIcon, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::settingBorder, 0xFFE3E3E8, 0xFF34343C},
    {AppColor::settingBackground, 0xFFF7F7F9, 0xFF151519},
    {AppColor::downloadQueueBtn, 0xFFFFFFFF, 0xFF1C1C21},
    {AppColor::downloadQueueBtnSelected, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::canvas, 0xFFF4F4F6, 0xFF1A1A1F},
    {AppColor::switchInactive, 0xFFC5C5CD, 0xFF4A4A53},
    {AppColor::themeSelectorText, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::bodyText1, 0xFF17171C, 0xFFF5F5F7},
    {AppColor::txtBoxBorder, 0xFFCFCFD7, 0xFF45454E},
    {AppColor::divider, 0xFFE8E8EC, 0xFF2E2E35},
    {AppColor::txtBoxBg, 0xFFFFFFFF, 0xFF24242A},
    {AppColor::txtBoxFg, 0xFF17171C, 0xFFF5F5F7},
};
// A slot added to ZD_APP_COLORS stops the build until it has a row here. Only the counts are
// compared, so each slot must be listed exactly once: in the hash a later duplicate replaces the
// earlier row.
static_assert(std::size(kPalettes) == kAppColorCount, "every slot has a value in both palettes");

// Content of outlined buttons.
constexpr QRgb kOutlinedButtonForeground = 0xFF000000;

// The colour is a slot and not a value, which lets one table serve both palettes.
struct StyleEntry {
  AppTextStyle slot;
  const char* family;
  int size;
  int weight;
  qreal lineHeight;               // 0: natural
  std::optional<AppColor> color;  // none: the fixed accent colour
  bool ellipsis;
};

// A line height of 0.83 sets lines at 83% of their natural distance; 0 and 1.0 both reach QML as
// 1.
constexpr StyleEntry kStyles[] = {
    {AppTextStyle::title, kBodyFamily, 14, 500, 0, AppColor::primaryText, false},
    {AppTextStyle::subtitle, kBodyFamily, 14, 500, 0, AppColor::secondaryText, false},
    {AppTextStyle::subtitleTwo, kBodyFamily, 10, 700, 0.83, AppColor::secondaryText, false},
    {AppTextStyle::windowTitle, kBodyFamily, 24, 700, 0, AppColor::primaryText, false},
    {AppTextStyle::windowSubTitle, kBodyFamily, 14, 400, 0, AppColor::secondaryText, false},
    {AppTextStyle::emptyTitle, kBodyFamily, 18, 700, 0, AppColor::primaryText, false},
    {AppTextStyle::emptySubtitle, kBodyFamily, 16, 500, 0, AppColor::secondaryText, false},
    {AppTextStyle::state, kBodyFamily, 10, 700, 0.83, AppColor::primaryText, false},
    {AppTextStyle::btnText, kButtonFamily, 15, 700, 0, AppColor::primaryText, true},
    {AppTextStyle::btnSelectedText, kButtonFamily, 15, 700, 0, AppColor::btnSelectedIcon, true},
    {AppTextStyle::selectorText, kSelectorFamily, 14, 700, 0, AppColor::primary, false},
    {AppTextStyle::selectorTextSelected, kSelectorFamily, 14, 700, 0, AppColor::btnNumber, false},
    {AppTextStyle::columnHeader, kBodyFamily, 14, 500, 1.0, AppColor::secondaryText, false},
    {AppTextStyle::label, kBodyFamily, 14, 700, 1.0, AppColor::primaryText, false},
    {AppTextStyle::settingMenu, kBodyFamily, 13, 700, 0, std::nullopt, false},
    {AppTextStyle::settingTitle, kBodyFamily, 14, 500, 0, AppColor::primaryText, false},
    {AppTextStyle::settingLabel, kBodyFamily, 16, 700, 0, AppColor::primaryText, false},
    {AppTextStyle::settingDesc, kBodyFamily, 14, 500, 0, AppColor::secondaryText, false},
    {AppTextStyle::subtitleThree, kBodyFamily, 10, 700, 0.83, AppColor::secondaryText, false},
    {AppTextStyle::subtitleFour, kBodyFamily, 14, 500, 0, AppColor::primaryText, false},
    {AppTextStyle::themeText, kBodyFamily, 14, 500, 0, AppColor::themeSelectorText, false},
    {AppTextStyle::settingText, kBodyFamily, 14, 500, 0, AppColor::downloadQueueBtnSelected, false},
    {AppTextStyle::bodyText1, kBodyFamily, 14, 500, 0, AppColor::bodyText1, false},
};
static_assert(std::size(kStyles) == kAppTextStyleCount, "every text style slot has a style");

}  // namespace

// The first refresh() has to run here and not in the base constructor, where the palette methods
// are still pure virtual. Fonts are loaded before it, because refresh() may make the body family
// the application font; without a GUI application they are skipped.
ThemeManager::ThemeManager(QObject* parent) : ThemeManagerBase(parent) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) loadAppFonts();
  refresh();
}

ColorMap ThemeManager::getLightColors() const {
  ColorMap colors;
  // fromRgba() keeps the alpha byte, which QColor's constructor from a QRgb ignores.
  for (const auto& e : kPalettes) colors.insert(e.slot, QColor::fromRgba(e.light));
  return colors;
}

ColorMap ThemeManager::getDarkColors() const {
  ColorMap colors;
  for (const auto& e : kPalettes) colors.insert(e.slot, QColor::fromRgba(e.dark));
  return colors;
}

// Serves the dark palette as well, despite the name: color() reads the active palette, so title
// comes out as 0xFF17171C in light mode and 0xFFF5F5F7 in dark mode. Calling it before the new
// colours are stored would give the previous palette's text colours.
TextStyleMap ThemeManager::getLightTextStyles() const {
  TextStyleMap styles;
  for (const auto& e : kStyles) {
    TextStyle s;
    s.family = QLatin1String(e.family);
    s.size = e.size;
    s.weight = e.weight;
    s.lineHeight = e.lineHeight;
    // The accent has the same value in both modes, so its light half is enough.
    s.color = e.color ? color(*e.color) : QColor::fromRgba(fixedColor::accent.light);
    s.ellipsis = e.ellipsis;
    styles.insert(e.slot, s);
  }
  return styles;
}

// Builds a new theme at each call from the active colours and isDark(), so it is meaningful only
// after a refresh. The base's appBarHeight() also comes through here.
AppTheme ThemeManager::getTheme() const {
  AppTheme t;
  t.dark = isDark();
  t.fontFamily = QLatin1String(kBodyFamily);
  t.scaffoldBackground = color(AppColor::scaffoldBackground);
  t.background = color(AppColor::background);
  t.bottomAppBar = color(AppColor::bottomAppBar);
  t.canvas = color(AppColor::canvas);
  t.primary = color(AppColor::primary);
  t.appBarHeight = 100;
  t.appBarBackground = color(AppColor::background);
  t.outlinedButtonForeground = QColor::fromRgba(kOutlinedButtonForeground);

  // The stock controls (Basic style) draw with these roles.
  QPalette& p = t.palette;
  // setColor() without a group sets the role for the active, inactive and disabled groups alike,
  // so the disabled overrides have to come last.
  p.setColor(QPalette::Window, t.scaffoldBackground);
  p.setColor(QPalette::WindowText, color(AppColor::primaryText));
  p.setColor(QPalette::Base, color(AppColor::txtBoxBg));
  p.setColor(QPalette::AlternateBase, color(AppColor::albumContent));
  p.setColor(QPalette::Text, color(AppColor::txtBoxFg));
  p.setColor(QPalette::PlaceholderText, color(AppColor::thirdText));
  p.setColor(QPalette::Button, color(AppColor::btn));
  p.setColor(QPalette::ButtonText, color(AppColor::btnIcon));
  p.setColor(QPalette::Highlight, color(AppColor::btnSelected));
  p.setColor(QPalette::HighlightedText, color(AppColor::btnSelectedIcon));
  p.setColor(QPalette::BrightText, color(AppColor::btnSelectedIcon));
  p.setColor(QPalette::Light, t.background);
  p.setColor(QPalette::Midlight, color(AppColor::pathArea));
  p.setColor(QPalette::Mid, color(AppColor::btnBorder));
  p.setColor(QPalette::Dark, color(AppColor::btnSelected));
  // Black at 160 of 255 (about 63%) in dark mode and 60 of 255 (about 24%) in light mode, since a
  // faint shadow would not show on dark surfaces.
  p.setColor(QPalette::Shadow, QColor(0, 0, 0, t.dark ? 160 : 60));
  // Tooltips invert the page: a near-black box with white text in light mode, the reverse in dark
  // mode.
  p.setColor(QPalette::ToolTipBase, color(AppColor::primaryText));
  p.setColor(QPalette::ToolTipText, t.background);
  p.setColor(QPalette::Link, color(AppColor::badge));
  p.setColor(QPalette::LinkVisited, color(AppColor::badge));
  // Disabled text is drawn in the third text colour, whichever role a control takes it from.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
    p.setColor(QPalette::Disabled, role, color(AppColor::thirdText));
  p.setColor(QPalette::Disabled, QPalette::Button, color(AppColor::pathArea));
  return t;
}

// The QML engine calls this to obtain the singleton. Taking it from the registry makes QML bind to
// the same object that C++ code changes.
ThemeManager* ThemeManager::create(QQmlEngine* qmlEngine, QJSEngine*) {
  ThemeManager* manager = &engineRegistry(qmlEngine).find<ThemeManager>();
  // Without this the QML engine would take ownership and delete an object that the registry holds.
  QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
  return manager;
}

}  // namespace zd
