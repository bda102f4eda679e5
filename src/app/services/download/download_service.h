#pragma once

#include "core/registry.h"

#include <QString>

namespace zd {

// Downloads whole purchases: intake, queue, states and post-processing.
class DownloadService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  // Fetches what a purchase token covers and adds it to the awaiting list.
  virtual QCoro::Task<> updateOrderProducts(QString token) = 0;
};

}  // namespace zd
