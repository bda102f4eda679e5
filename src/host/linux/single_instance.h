#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;

namespace zd::host {

// One running instance per user (and per profile folder). The first start
// takes a lock and listens on a local socket; a later start sends its first
// argument there and ends. A lock or socket left behind by a crash is taken over.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // name: empty for the default per-user name.
  explicit SingleInstance(QString name = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the running instance.
  bool becomePrimary();
  // Sends the argument (or only a wake-up) to the running instance. True
  // when the running instance confirmed it.
  bool sendToPrimary(const std::optional<QString>& argument, int timeoutMs = 5000);

  static QString defaultName();
  QString serverName() const { return m_name; }

  // Largest message accepted from another start.
  static constexpr qint64 kMaxMessageBytes = 8 * 1024 * 1024;

 Q_SIGNALS:
  // Another start passed this argument.
  void linkReceived(const QString& url);
  // Another start happened (with or without argument): show the window.
  void activationRequested();

 private:
  void onNewConnection();

  QString m_name;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
};

}  // namespace zd::host
