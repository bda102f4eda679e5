#include "linux/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace zd::host {

namespace {
// Message: one flag byte (1 = an argument follows), then the UTF-8 argument
// prefixed by its length as a big-endian 32-bit number. Answer: one byte.
constexpr char kAck = 'K';
}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(name.isEmpty() ? defaultName() : std::move(name)) {}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
}

QString SingleInstance::defaultName() {
  // Per user, and per profile folder so that separate profiles (and tests) do not meet.
  const QString profile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QByteArray hash = QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("zembra-downloader-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::becomePrimary() {
  if (m_server) return true;
  m_lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_name + QStringLiteral(".lock")));
  m_lock->setStaleLockTime(0);  // staleness is decided by whether the owner still runs
  if (!m_lock->tryLock(0)) {
    m_lock.reset();
    return false;
  }
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(m_name);  // a socket left by a crash
  if (!m_server->listen(m_name)) {
    qWarning("Cannot listen for links from other starts: %s", qPrintable(m_server->errorString()));
  }
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
  return true;
}

void SingleInstance::onNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
      if (socket->property("done").toBool()) return;
      QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
      if (buffer.isEmpty()) return;
      const bool hasArgument = buffer.at(0) == 1;
      std::optional<QString> argument;
      if (hasArgument) {
        if (buffer.size() < 5) {
          socket->setProperty("buffer", buffer);
          return;
        }
        QDataStream in(buffer.mid(1, 4));
        quint32 length = 0;
        in >> length;
        if (length > kMaxMessageBytes) {
          socket->abort();
          return;
        }
        if (buffer.size() < 5 + qint64(length)) {
          socket->setProperty("buffer", buffer);
          return;
        }
        argument = QString::fromUtf8(buffer.mid(5, length));
      }
      socket->setProperty("done", true);
      socket->setProperty("buffer", QVariant());
      socket->write(&kAck, 1);
      socket->flush();
      Q_EMIT activationRequested();
      if (argument) Q_EMIT linkReceived(*argument);
    });
  }
}

bool SingleInstance::sendToPrimary(const std::optional<QString>& argument, int timeoutMs) {
  QByteArray message;
  message.append(argument ? char(1) : char(0));
  if (argument) {
    const QByteArray utf8 = argument->toUtf8().left(kMaxMessageBytes);
    QByteArray length;
    QDataStream out(&length, QIODevice::WriteOnly);
    out << quint32(utf8.size());
    message += length + utf8;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  // The running instance may still be starting: try to connect for a while.
  while (elapsed.elapsed() < timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500)) {
      QThread::msleep(100);
      continue;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - elapsed.elapsed())))) {
    }
    if (socket.bytesAvailable() >= 1 && socket.read(1).at(0) == kAck) return true;
    return false;
  }
  return false;
}

}  // namespace zd::host
