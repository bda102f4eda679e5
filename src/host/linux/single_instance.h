#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include "core/link_token.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zd::host {

// One running instance per user (and per profile folder). The first start
// takes a lock and listens on a local socket; a later start sends its first
// argument there and ends. A lock or socket left behind by a crash is taken over.
//
// Both live in the user's private runtime folder, never in the shared
// temporary folder, and each end checks that the other runs as the same user
// before anything is exchanged: the link carries a purchase token.
//
// Message: one flag byte (1 = a link follows, anything else: only a wake-up),
// then the link's UTF-8 bytes prefixed by their count as a big-endian 32-bit
// number. Answer: one byte, "K" when the running instance took it, "N" when
// it takes no links (a run without a window). A message longer than the
// longest link, or not complete within the idle time, ends the connection
// without an answer.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // How a later start's hand-over went.
  enum class HandOver {
    taken,        // the running instance has it
    refused,      // the running instance takes no links
    tooLong,      // longer than any link: not sent
    unreachable,  // no answer, or not our own user's instance
  };

  // folder: where the lock and the socket go; empty for runtimeFolder().
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the running instance. It is also true when
  // the lock was taken but the socket could not be opened: listenError() then
  // says why, and later starts cannot hand their links over.
  bool becomePrimary();
  // Sends the argument (or only a wake-up) to the running instance. Nothing
  // is sent to a socket held by another user.
  HandOver sendToPrimary(const std::optional<QString>& argument, int timeoutMs = 5000);

  // Whether this instance, once primary, takes what later starts hand over.
  // One that does not (a run without a window) answers them so: they say it
  // rather than pretend that their link was taken.
  void setTakesLinks(bool takes) { m_takesLinks = takes; }
  // A connection without a whole message after this long is closed.
  void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }

  // Empty while links from other starts can arrive.
  QString listenError() const { return m_listenError; }
  QString socketPath() const;
  QString lockPath() const;

  // The per-user folder for the lock and the socket: XDG_RUNTIME_DIR when it
  // is set and private to this user; otherwise a folder of our own (mode
  // 0700) in the user's cache folder. Empty (with the reason) when no private
  // folder can be had.
  static QString runtimeFolder(QString* error = nullptr);

  // The user whose starts may talk to each other: this process's user.
  // Tests pretend to be someone else with it.
  void setOwnerUid(uid_t uid) { m_ownerUid = uid; }

  // Largest link accepted from another start, in UTF-8 bytes: the longest
  // purchase link with every character at its longest.
  static constexpr qint64 kMaxMessageBytes = 3 * qint64(kMaxPurchaseLinkLength);
  static constexpr std::chrono::milliseconds kIdleTimeout{5000};

 Q_SIGNALS:
  // Another start passed this argument.
  void linkReceived(const QString& url);
  // Another start happened (with or without argument): show the window.
  void activationRequested();
  // A connection was refused because its process runs as another user.
  void peerRefused();

 private:
  void onNewConnection();
  void accept(QLocalSocket* socket);
  bool peerIsOwner(qintptr descriptor) const;
  QString baseName() const;

  QString m_folder;
  QString m_listenError;
  uid_t m_ownerUid;
  bool m_takesLinks = true;
  std::chrono::milliseconds m_idleTimeout = kIdleTimeout;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
};

}  // namespace zd::host
