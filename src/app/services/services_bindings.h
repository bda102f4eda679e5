#pragma once

namespace zd {

class Registry;

// Registers the application's services for creation on first lookup.
class ServicesBindings {
 public:
  static void dependencies(Registry& registry);
};

}  // namespace zd
