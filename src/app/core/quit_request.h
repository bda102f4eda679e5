#pragma once

#include <functional>

namespace zd {

// The user asked to quit (Ctrl+Q, the status icon's menu): the quit handler
// decides (it may ask first); without one the application quits.
void requestQuit();
void setQuitHandler(std::function<void()> handler);

}  // namespace zd
