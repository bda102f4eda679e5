#include "views/awaiting/awaiting_controller.h"

namespace zd {

AwaitingController::AwaitingController(Registry& registry, QObject* parent)
    : BaseController(QStringLiteral("AwaitingController"), parent), m_registry(registry) {}

}  // namespace zd
