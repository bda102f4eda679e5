#pragma once

#include "core/base_controller.h"

namespace zd {

class Registry;

// The review of the albums that wait to enter the download queue.
class AwaitingController : public zd::BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by AwaitingBinding")
 public:
  explicit AwaitingController(Registry& registry, QObject* parent = nullptr);

 private:
  Registry& m_registry;
};

}  // namespace zd
