/*
 * Accepts connections on a local port and gives each the answer its mode prescribes, without
 * looking at what was asked. Incoming bytes are gathered until the blank line that ends the
 * request's head, then the answer is written once and the connection is left open.
 */
#include "hung_server.h"

#include <QTcpSocket>

namespace zd::test {

HungServer::HungServer(Mode mode, qint64 bodySize, QObject* parent)
    : QTcpServer(parent), m_mode(mode), m_bodySize(bodySize) {
  listen(QHostAddress::LocalHost, 0);
}

QString HungServer::origin(const QString& scheme) const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(serverPort());
}

void HungServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  socket->setSocketDescriptor(descriptor);
  ++m_connections;
  if (m_mode == Mode::silent) return;
  // Answered once the request's head has arrived; a body it may have is left unread.
  auto* head = new QByteArray;
  // The buffer outlives this call, shared by the readyRead calls, and goes with its socket.
  connect(socket, &QObject::destroyed, socket, [head]() { delete head; });
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head]() {
    // Already answered: later bytes are read and dropped, so a connection gets one answer.
    if (head->contains("\r\n\r\n")) {
      socket->readAll();
      return;
    }
    head->append(socket->readAll());
    if (!head->contains("\r\n\r\n")) return;
    switch (m_mode) {
      case Mode::silent:
        break;
      case Mode::headersThenStall:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{");
        break;
      case Mode::largeAnnounced:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(m_bodySize) + "\r\n\r\n");
        socket->write(QByteArray(m_bodySize, ' '));
        break;
      case Mode::largeStreamed: {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        const qint64 chunk = 64 * 1024;
        // A body of 100000 bytes goes out as chunks of 65536 and 34464, with the hexadecimal sizes
        // 10000 and 86a0.
        for (qint64 sent = 0; sent < m_bodySize; sent += chunk) {
          const qint64 n = std::min(chunk, m_bodySize - sent);
          socket->write(QByteArray::number(n, 16) + "\r\n" + QByteArray(n, ' ') + "\r\n");
        }
        socket->write("0\r\n\r\n");
        break;
      }
    }
  });
}

}  // namespace zd::test
