#pragma once

#include <QString>

namespace zd {

// Receives every link that reaches the running application: the purchase it
// carries joins the review, or waits for the start-up check when it arrives
// before the services are ready.
class ZmbListener {
 public:
  void onUrlReceived(const QString& url);
};

ZmbListener& zmbUrlListener();

}  // namespace zd
