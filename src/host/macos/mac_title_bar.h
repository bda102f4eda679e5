#pragma once

class QWindow;

namespace zd::host {

// Hides the window's title bar and its title and lets the content run under
// it, keeping the close, minimise and zoom buttons. Creates the native window
// when it does not exist yet. Built on macOS only (mac_title_bar.mm).
void hideTitleBarKeepButtons(QWindow* window);

}  // namespace zd::host
