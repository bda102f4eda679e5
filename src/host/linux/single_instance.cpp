#include "linux/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zd::host {

namespace {
constexpr char kTaken = 'K';
constexpr char kRefused = 'N';
constexpr qint64 kHeaderBytes = 5;  // the flag and the length

// A folder that only this user can enter: ours, and no rights for anybody else.
bool isPrivateFolder(const QString& path, QString* why) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
    *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = QStringLiteral("%1 is not a folder").arg(path);
    return false;
  }
  if (st.st_uid != ::getuid()) {
    *why = QStringLiteral("%1 belongs to another user").arg(path);
    return false;
  }
  if ((st.st_mode & 077) != 0) {
    *why = QStringLiteral("%1 is open to other users").arg(path);
    return false;
  }
  return true;
}
}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_ownerUid(::getuid()) {}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
}

QString SingleInstance::runtimeFolder(QString* error) {
  QString why;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    if (isPrivateFolder(runtime, &why)) return runtime;
    if (error) *error = QStringLiteral("XDG_RUNTIME_DIR is not private: ") + why;
    return {};
  }
  // No runtime folder (a session without a login manager): one of our own in
  // the user's home, which other users cannot put anything into.
  const QString own =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/zembra-downloader");
  QDir().mkpath(QFileInfo(own).absolutePath());
  const QByteArray encoded = QFile::encodeName(own);
  if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = QStringLiteral("%1: %2").arg(own, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
  }
  if (isPrivateFolder(own, &why)) return own;
  if (error) *error = why;
  return {};
}

QString SingleInstance::baseName() const {
  // Per profile folder, so that separate profiles (and tests) do not meet.
  const QString profile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QByteArray hash = QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("zembra-downloader-") + QString::fromLatin1(hash);
}

QString SingleInstance::socketPath() const { return QDir(m_folder).filePath(baseName() + QStringLiteral(".socket")); }

QString SingleInstance::lockPath() const { return QDir(m_folder).filePath(baseName() + QStringLiteral(".lock")); }

bool SingleInstance::peerIsOwner(qintptr descriptor) const {
  struct ucred cred {};
  socklen_t length = sizeof(cred);
  if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == m_ownerUid;
}

bool SingleInstance::becomePrimary() {
  if (m_server || !m_listenError.isEmpty()) return true;
  if (m_folder.isEmpty()) {
    QString why;
    m_folder = runtimeFolder(&why);
    if (m_folder.isEmpty()) {
      // Without a private folder there is no safe place for the lock: this
      // start runs on its own, and says so.
      m_listenError = why;
      return true;
    }
  }
  m_lock = std::make_unique<QLockFile>(lockPath());
  m_lock->setStaleLockTime(0);  // staleness is decided by whether the owner still runs
  if (!m_lock->tryLock(0)) {
    m_lock.reset();
    return false;
  }
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(socketPath());  // a socket left by a crash
  if (!m_server->listen(socketPath())) {
    m_listenError = QStringLiteral("%1: %2").arg(socketPath(), m_server->errorString());
    return true;
  }
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
  return true;
}

void SingleInstance::onNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsOwner(socket->socketDescriptor())) {
      qWarning("A connection from another user's process was refused");
      socket->abort();
      socket->deleteLater();
      Q_EMIT peerRefused();
      continue;
    }
    accept(socket);
  }
}

void SingleInstance::accept(QLocalSocket* socket) {
  // Qt reads no more from the connection than a whole message can hold.
  socket->setReadBufferSize(kHeaderBytes + kMaxMessageBytes);
  // A connection that says nothing, or not all of it, is not kept open.
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  connect(idle, &QTimer::timeout, socket, [socket]() {
    socket->abort();
    socket->deleteLater();
  });
  idle->start(m_idleTimeout);
  auto buffer = std::make_shared<QByteArray>();
  auto answered = std::make_shared<bool>(false);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, answered]() {
    if (*answered) return;
    buffer->append(socket->read(kHeaderBytes + kMaxMessageBytes - buffer->size()));
    if (buffer->isEmpty()) return;
    std::optional<QString> argument;
    if (buffer->at(0) == 1) {
      if (buffer->size() < kHeaderBytes) return;
      const quint32 length = qFromBigEndian<quint32>(buffer->constData() + 1);
      if (length > kMaxMessageBytes) {
        socket->abort();
        socket->deleteLater();
        return;
      }
      if (buffer->size() < kHeaderBytes + qint64(length)) return;
      argument = QString::fromUtf8(buffer->constData() + kHeaderBytes, qsizetype(length));
    }
    *answered = true;
    buffer->clear();
    socket->write(m_takesLinks ? &kTaken : &kRefused, 1);
    socket->flush();  // now, not when this thread next runs its event loop
    socket->disconnectFromServer();
    if (!m_takesLinks) return;
    Q_EMIT activationRequested();
    if (argument) Q_EMIT linkReceived(*argument);
  });
}

SingleInstance::HandOver SingleInstance::sendToPrimary(const std::optional<QString>& argument, int timeoutMs) {
  QByteArray message;
  message.append(argument ? char(1) : char(0));
  if (argument) {
    // Never cut: a part of a link is another link.
    const QByteArray utf8 = argument->toUtf8();
    if (utf8.size() > kMaxMessageBytes) return HandOver::tooLong;
    char length[4];
    qToBigEndian(quint32(utf8.size()), length);
    message.append(length, 4).append(utf8);
  }
  if (m_folder.isEmpty()) m_folder = runtimeFolder();
  if (m_folder.isEmpty()) return HandOver::unreachable;
  QElapsedTimer elapsed;
  elapsed.start();
  // The running instance may still be starting: try to connect for a while.
  while (elapsed.elapsed() < timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(500)) {
      QThread::msleep(100);
      continue;
    }
    // The link carries a purchase token: it goes only to our own instance.
    if (!peerIsOwner(socket.socketDescriptor())) {
      qWarning("The instance socket %s is held by another user's process: the link is not handed over",
               qPrintable(socketPath()));
      return HandOver::unreachable;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    while (socket.bytesAvailable() < 1 &&
           socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - elapsed.elapsed())))) {
    }
    const QByteArray answer = socket.read(1);
    if (answer == QByteArray(1, kTaken)) return HandOver::taken;
    if (answer == QByteArray(1, kRefused)) return HandOver::refused;
    return HandOver::unreachable;
  }
  return HandOver::unreachable;
}

}  // namespace zd::host
