/*
 * Holds at most one power assertion that keeps the system from idle sleep, from inhibit() until
 * release() or destruction. The create and release functions are passed in, so the bookkeeping
 * works without the system calls.
 */
#include "macos/mac_sleep_inhibitor.h"

#include "core/logger.h"

#if defined(Q_OS_MACOS)
#include <IOKit/pwr_mgt/IOPMLib.h>
#endif

namespace zd::host {

MacSleepInhibitor::PowerAssertions MacSleepInhibitor::systemAssertions() {
  PowerAssertions assertions;
#if defined(Q_OS_MACOS)
  assertions.create = [](const QString& reason) -> std::optional<quint32> {
    IOPMAssertionID id = kIOPMNullAssertionID;
    const CFStringRef name = reason.toCFString();
    const IOReturn result =
        IOPMAssertionCreateWithName(kIOPMAssertionTypePreventUserIdleSystemSleep, kIOPMAssertionLevelOn, name, &id);
    // toCFString() hands over ownership, so the string is released here on success and failure
    // alike.
    CFRelease(name);
    if (result != kIOReturnSuccess) return std::nullopt;
    return quint32(id);
  };
  assertions.release = [](quint32 id) { IOPMAssertionRelease(IOPMAssertionID(id)); };
#else
  assertions.create = [](const QString&) -> std::optional<quint32> { return std::nullopt; };
  assertions.release = [](quint32) {};
#endif
  return assertions;
}

MacSleepInhibitor::MacSleepInhibitor(PowerAssertions assertions) : m_assertions(std::move(assertions)) {}

MacSleepInhibitor::~MacSleepInhibitor() { release(); }

void MacSleepInhibitor::inhibit(const QString& why) {
  // Calls are not counted: a repeated inhibit() keeps the first reason, and a single release()
  // ends it.
  if (m_assertion) return;
  m_assertion = m_assertions.create(why);
  // A failed attempt leaves the assertion empty, so the next inhibit() tries again.
  if (!m_assertion) getLogger(QStringLiteral("SleepInhibitor")).info(QStringLiteral("Idle sleep cannot be held off"));
}

void MacSleepInhibitor::release() {
  if (!m_assertion) return;
  m_assertions.release(*m_assertion);
  m_assertion.reset();
}

}  // namespace zd::host
