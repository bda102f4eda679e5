/*
 * Holds a single current note: show() replaces its texts and restarts the one-shot timer, whose
 * timeout calls hide().
 */
#include "core/ui/toasts.h"

#include "core/app_objects.h"
#include "core/registry.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace zd {

Toasts::Toasts(QObject* parent) : QObject(parent) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &Toasts::hide);
}

void Toasts::show(const QString& title, const QString& message, int milliseconds) {
  m_title = title;
  m_message = message;
  m_shown = true;
  m_timer.start(milliseconds);
  Q_EMIT changed();
}

void Toasts::hide() {
  // A hide asked for early also cancels the pending timeout.
  m_timer.stop();
  if (!m_shown) return;
  m_shown = false;
  Q_EMIT changed();
}

Toasts* Toasts::create(QQmlEngine* qmlEngine, QJSEngine*) {
  Toasts* instance = &engineRegistry(qmlEngine).find<Toasts>();
  // The registry holds the instance, so the QML engine must not delete it.
  QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
  return instance;
}

}  // namespace zd
