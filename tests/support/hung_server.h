#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace zd::test {

// A peer on 127.0.0.1 (random port) that answers the way a captive portal,
// a hung proxy or a hostile server does, at the level of the connection:
// whatever the request, it is answered by the mode.
class HungServer : public QTcpServer {
  Q_OBJECT
 public:
  enum class Mode {
    silent,            // accepts the connection and never answers (nor a TLS handshake)
    headersThenStall,  // "200 OK" with its headers and the first byte of the body, then nothing
    largeAnnounced,    // a body of bodySize bytes, its length announced
    largeStreamed,     // a body of bodySize bytes in chunks, its length not announced
  };

  explicit HungServer(Mode mode, qint64 bodySize = qint64(1) << 20, QObject* parent = nullptr);

  // http://127.0.0.1:<port> (or https: the same port, where no handshake ever completes)
  QString origin(const QString& scheme = QStringLiteral("http")) const;
  int connectionsSeen() const { return m_connections; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  Mode m_mode;
  qint64 m_bodySize;
  int m_connections = 0;
};

}  // namespace zd::test
