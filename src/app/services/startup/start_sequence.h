#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

namespace zd {

class Registry;
class UpdateCheck;

// How the start-up order ended.
struct StartOutcome {
  // The start-up check failed; the connection error has been shown and the
  // application ends with status 69.
  bool failed = false;
  // The update check started beside the rest, while it runs.
  QPointer<UpdateCheck> updateCheck;
};

// The start-up order that the window and the headless run share: the
// start-up service's check (restore, clean up, the purchase of the launch
// link), then the update check started beside the rest (a server that never
// answers keeps nobody waiting; an offer comes over whatever shows when it
// completes), then the user agent. Takes the start-up service, the
// application-wide values and the dialogs from the registry.
QCoro::Task<StartOutcome> runStartSequence(Registry& registry);

// "ZembraDownloader/<version> (<os>, <os version>)".
QString userAgentFor(const QString& version, const QString& os, const QString& osVersion);

}  // namespace zd
