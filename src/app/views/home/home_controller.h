#pragma once

#include "core/base_controller.h"

namespace zd {

class Registry;

// The home shell: frames the working pages.
class HomeController : public BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by HomeBinding")
 public:
  explicit HomeController(Registry& registry, QObject* parent = nullptr);

 private:
  Registry& m_registry;
};

}  // namespace zd
