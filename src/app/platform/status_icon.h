#pragma once

#include "platform/plugin.h"

#include <QString>

#include <functional>

namespace zd::platform {

// An icon in the desktop's status area (the panel), shown while the window
// is hidden and work goes on, so that the running application stays in sight.
class StatusIcon : public PluginOf<PluginKind::statusIcon> {
 public:
  struct Handlers {
    std::function<void()> show;  // the icon activated, or its menu's Show
    std::function<void()> quit;  // its menu's Quit
  };

  // Whether the desktop has a status area to show the icon in.
  virtual bool isAvailable() const = 0;
  virtual void setHandlers(Handlers handlers) = 0;
  // The texts of the menu's two entries, in the interface language.
  virtual void setMenuTexts(const QString& show, const QString& quit) = 0;
  // Shown when the pointer rests on the icon: a title and a line or two of text.
  virtual void setToolTip(const QString& title, const QString& text) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;
};

}  // namespace zd::platform
