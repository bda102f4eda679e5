#include "views/home/home_controller.h"

namespace zd {

HomeController::HomeController(Registry& registry, QObject* parent)
    : BaseController(QStringLiteral("HomeController"), parent), m_registry(registry) {}

}  // namespace zd
