#pragma once

#include <QString>

// The named slots every screen takes its colours and text styles from. Each
// list is the one place that names the slots, in their fixed order: the enums,
// the slot names and the properties that QML reads are all expanded from it.

// clang-format off
#define ZD_APP_COLORS(X) \
  X(primary) \
  X(primaryText) \
  X(secondaryText) \
  X(btnNumber) \
  X(thirdText) \
  X(pathArea) \
  X(pathBorderArea) \
  X(background) \
  X(border) \
  X(pageBackground) \
  X(albumContent) \
  X(btn) \
  X(btnIcon) \
  X(btnSelected) \
  X(btnSelectedIcon) \
  X(btnRetry) \
  X(btnBorder) \
  X(badge) \
  X(badgeText) \
  X(selectedBorder) \
  X(scaffoldBackground) \
  X(appbar) \
  X(bottomAppBar) \
  X(leftBar) \
  X(settingItem) \
  X(settingIcon) \
  X(settingBorder) \
  X(settingBackground) \
  X(downloadQueueBtn) \
  X(downloadQueueBtnSelected) \
  X(canvas) \
  X(switchInactive) \
  X(themeSelectorText) \
  X(bodyText1) \
  X(txtBoxBorder) \
  X(divider) \
  X(txtBoxBg) \
  X(txtBoxFg)

#define ZD_APP_TEXT_STYLES(X) \
  X(title) \
  X(subtitle) \
  X(subtitleTwo) \
  X(windowTitle) \
  X(windowSubTitle) \
  X(emptyTitle) \
  X(emptySubtitle) \
  X(state) \
  X(btnText) \
  X(btnSelectedText) \
  X(selectorText) \
  X(selectorTextSelected) \
  X(columnHeader) \
  X(label) \
  X(settingMenu) \
  X(settingTitle) \
  X(settingLabel) \
  X(settingDesc) \
  X(subtitleThree) \
  X(subtitleFour) \
  X(themeText) \
  X(settingText) \
  X(bodyText1)
// clang-format on

namespace zd {

#define ZD_ENUM_ENTRY(name) name,

enum class AppColor { ZD_APP_COLORS(ZD_ENUM_ENTRY) };
enum class AppTextStyle { ZD_APP_TEXT_STYLES(ZD_ENUM_ENTRY) };

#undef ZD_ENUM_ENTRY

#define ZD_COUNT_ENTRY(name) +1
inline constexpr int kAppColorCount = 0 ZD_APP_COLORS(ZD_COUNT_ENTRY);
inline constexpr int kAppTextStyleCount = 0 ZD_APP_TEXT_STYLES(ZD_COUNT_ENTRY);
#undef ZD_COUNT_ENTRY

// "AppColor.badge", "AppTextStyle.title": the slot as log lines name it.
QString appColorText(AppColor slot);
QString appTextStyleText(AppTextStyle slot);

}  // namespace zd
