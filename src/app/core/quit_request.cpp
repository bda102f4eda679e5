/*
 * Keeps one replaceable quit handler for the whole program and falls back to Qt's own quit.
 */
#include "core/quit_request.h"

#include <QCoreApplication>

namespace zd {

namespace {

std::function<void()>& quitHandler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void requestQuit() {
  // Runs a copy, so the handler may replace itself while running.
  if (const auto handler = quitHandler()) {
    handler();
    return;
  }
  QCoreApplication::quit();
}

void setQuitHandler(std::function<void()> handler) { quitHandler() = std::move(handler); }

}  // namespace zd
