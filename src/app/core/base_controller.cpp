/*
 * Gives controllers a logger, looked up by the name passed at construction, and their view's
 * window, which is null while there is no view.
 */
#include "core/base_controller.h"

#include "core/logger.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace zd {

BaseController::BaseController(const QString& loggerName, QObject* parent)
    : QObject(parent), m_loggerName(loggerName) {}

BaseController::~BaseController() = default;

QQuickWindow* BaseController::window() const { return m_view ? m_view->window() : nullptr; }

Logger& BaseController::log() const { return getLogger(m_loggerName); }

}  // namespace zd
