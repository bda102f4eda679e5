#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

class QQuickView;

namespace zd {

class Registry;

// The purchase token carried by a link: the link from its fifth character on
// (the four characters of "zmb:" are dropped), percent-encoded as a URI
// component. Links of 8 characters or fewer give the placeholder "tokenrep".
QString getTokenFromUrl(const QString& url);

// Receives every link that reaches the running application.
class ZmbListener {
 public:
  void onUrlReceived(const QString& url);
};

ZmbListener& zmbUrlListener();

// Sets up logging: the console writer and the rotating "logs.txt" in the
// application-support folder.
QCoro::Task<> initLogger();

// Builds and runs the root of the application once everything is prepared.
using AppRunner = std::function<void()>;

// Entry point of the application logic, called once by the host with the
// launch arguments. view is the window's QML view (null without a window).
QCoro::Task<> main(QStringList arguments, QQuickView* view, AppRunner runner = {});

// The service registry of the running application; null until the root runs.
Registry* appRegistry();
void setAppRegistry(Registry* registry);

}  // namespace zd
