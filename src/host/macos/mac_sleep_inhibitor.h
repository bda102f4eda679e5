#pragma once

#include "platform/sleep_inhibitor.h"

#include <QString>

#include <functional>
#include <optional>

namespace zd::host {

// Idle sleep held off through a power assertion of the kind
// PreventUserIdleSystemSleep, released when the downloads stop.
class MacSleepInhibitor : public platform::SleepInhibitor {
 public:
  // The system's power-assertion calls: IOKit's on macOS; elsewhere every
  // request is refused (this file builds everywhere).
  struct PowerAssertions {
    std::function<std::optional<quint32>(const QString& reason)> create;
    std::function<void(quint32 id)> release;
  };
  static PowerAssertions systemAssertions();

  explicit MacSleepInhibitor(PowerAssertions assertions = systemAssertions());
  ~MacSleepInhibitor() override;

  void inhibit(const QString& why) override;
  void release() override;
  bool isInhibiting() const override { return m_assertion.has_value(); }

 private:
  PowerAssertions m_assertions;
  std::optional<quint32> m_assertion;
};

}  // namespace zd::host
