// Built on macOS only: AppKit has no counterpart on the other platforms.
#include "macos/mac_title_bar.h"

#include <QWindow>

#import <AppKit/AppKit.h>

namespace zd::host {

void hideTitleBarKeepButtons(QWindow* window) {
  if (!window) return;
  // On macOS a QWindow's id is the NSView that holds its content.
  NSView* view = reinterpret_cast<NSView*>(window->winId());
  NSWindow* nsWindow = view.window;
  if (!nsWindow) return;
  nsWindow.styleMask |= NSWindowStyleMaskFullSizeContentView;
  nsWindow.titlebarAppearsTransparent = YES;
  nsWindow.titleVisibility = NSWindowTitleHidden;
  // The app bar moves the window; a press elsewhere in the content must not.
  nsWindow.movableByWindowBackground = NO;
}

}  // namespace zd::host
