#pragma once

#include "services/download/download_options.h"

namespace zd {

class Registry;

// Registers the application's services for creation on first lookup.
class ServicesBindings {
 public:
  static void dependencies(Registry& registry);
  // The download services (lists, list editing, purchase intake, library,
  // extras, track pipeline, queue) and the download manager they share.
  static void downloadServices(Registry& registry, DownloadOptions options = {});
  // Deletes them, those that use others first.
  static void removeDownloadServices(Registry& registry);
};

}  // namespace zd
