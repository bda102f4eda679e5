// The purchase links that reach the program: the launch argument and the
// messages another start sends over the single-instance socket (any bytes a
// local process writes). A link gives its token, percent-encoded so that it
// travels in the store's query unchanged; a message is taken whole, or waited
// on, or refused; never a crash or a wrong link.
//
// Input: "L" and a link (UTF-8, or UTF-16 after a 0x01 byte), "S" and the
// bytes written to the socket, or "H" and the bytes written to the socket of
// an instance that takes no links (a run without a window), which refuses
// every whole message.
//
// The running instance reads no more than the flag, the length and the
// longest link: a longer declared length ends the connection at once.

#include "fuzz_support.h"

#include "core/link_token.h"
#include "linux/single_instance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <cctype>
#include <cstring>
#include <memory>

using namespace zd;
using zd::fuzz::shown;

namespace {

bool isUnreserved(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("-_.!~*'()").contains(c);
}

void checkToken(const QString& url) {
  const QString token = getTokenFromUrl(url);
  if (url.size() <= 8) {
    FUZZ_CHECK(token == QLatin1String("tokenrep"), "link %s gives %s", shown(url).c_str(), shown(token).c_str());
    return;
  }
  for (qsizetype i = 0; i < token.size(); ++i) {
    if (token[i] == QLatin1Char('%')) {
      FUZZ_CHECK(i + 2 < token.size() && isxdigit(token[i + 1].unicode()) && isxdigit(token[i + 2].unicode()),
                 "link %s: a bare %% in %s", shown(url).c_str(), shown(token).c_str());
      i += 2;
    } else {
      FUZZ_CHECK(isUnreserved(token[i]), "link %s: the token %s holds a character that needs encoding",
                 shown(url).c_str(), shown(token).c_str());
    }
  }
  FUZZ_CHECK(QByteArray::fromPercentEncoding(token.toLatin1()) == url.mid(4).toUtf8(),
             "link %s: the token %s does not decode to the link's text", shown(url).c_str(), shown(token).c_str());
}

struct Primary {
  QTemporaryDir folder;
  std::unique_ptr<host::SingleInstance> instance;
  int activations = 0;
  QStringList links;
};
Primary* g_primary = nullptr;
Primary* g_refusing = nullptr;

Primary* makePrimary(bool takesLinks) {
  auto* primary = new Primary;
  primary->instance = std::make_unique<host::SingleInstance>(primary->folder.path());
  primary->instance->setTakesLinks(takesLinks);
  if (!primary->instance->becomePrimary() || !primary->instance->listenError().isEmpty()) {
    std::fprintf(stderr, "fuzz_link: cannot listen: %s\n", qPrintable(primary->instance->listenError()));
    std::abort();
  }
  QObject::connect(primary->instance.get(), &host::SingleInstance::activationRequested,
                   [primary] { ++primary->activations; });
  QObject::connect(primary->instance.get(), &host::SingleInstance::linkReceived,
                   [primary](const QString& url) { primary->links.append(url); });
  return primary;
}

void processEventsFor(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void checkMessage(Primary* primary, bool takesLinks, const QByteArray& message) {
  // What the running instance does with these bytes, by the protocol of sendToPrimary.
  bool acknowledged = false;
  bool tooLong = false;
  std::optional<QString> link;
  if (!message.isEmpty()) {
    if (message.at(0) != 1) {
      acknowledged = true;
    } else if (message.size() >= 5) {
      QDataStream in(message.mid(1, 4));
      quint32 length = 0;
      in >> length;
      tooLong = length > quint32(host::SingleInstance::kMaxMessageBytes);
      if (!tooLong && message.size() >= 5 + qint64(length)) {
        acknowledged = true;
        link = QString::fromUtf8(message.mid(5, length));
      }
    }
  }
  if (!takesLinks) link.reset();

  primary->activations = 0;
  primary->links.clear();
  QLocalSocket client;
  client.connectToServer(primary->instance->socketPath());
  FUZZ_CHECK(client.waitForConnected(8000), "cannot connect to the running instance: %s",
             shown(client.errorString()).c_str());
  client.write(message);
  client.flush();
  QElapsedTimer waited;
  waited.start();
  QByteArray answer;
  // Until the answer comes (it takes a millisecond; the limit is for a starved
  // run at the lowest priority); without one expected, a few rounds in which
  // a wrong one would come.
  // Answered messages, and those over the cap, end with the connection
  // closed by the running instance.
  const bool closes = acknowledged || tooLong;
  for (int round = 0; closes ? waited.elapsed() < 8000 : round < 4; ++round) {
    processEventsFor(1);
    client.waitForReadyRead(closes ? 5 : 0);
    answer += client.readAll();
    if (closes && client.state() == QLocalSocket::UnconnectedState) break;
  }
  if (acknowledged) {
    const QByteArray expected = takesLinks ? "K" : "N";
    FUZZ_CHECK(answer == expected, "message %s: answered %s", shown(message.toStdString()).c_str(),
               shown(answer.toStdString()).c_str());
    FUZZ_CHECK(primary->activations == (takesLinks ? 1 : 0), "message %s: %d activations",
               shown(message.toStdString()).c_str(), primary->activations);
  } else {
    FUZZ_CHECK(answer.isEmpty() && primary->activations == 0, "message %s taken before it was complete",
               shown(message.toStdString()).c_str());
  }
  if (closes) {
    FUZZ_CHECK(client.state() == QLocalSocket::UnconnectedState, "message %s: the connection stays open",
               shown(message.toStdString()).c_str());
  }
  FUZZ_CHECK(primary->links.size() == (link ? 1 : 0) && (!link || primary->links.first() == *link),
             "message %s: %d links received", shown(message.toStdString()).c_str(), int(primary->links.size()));
  for (const QString& received : primary->links) checkToken(received);
  client.abort();
  processEventsFor(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static int qtArgc = 1;
  static char* qtArgv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz_link")), nullptr};
  new QCoreApplication(qtArgc, qtArgv);
  g_primary = makePrimary(true);
  g_refusing = makePrimary(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] == 'L') {
    fuzz::Bytes all(data + 1, size - 1);
    const std::string_view rest = all.rest();
    QString url;
    if (!rest.empty() && rest.front() == '\x01') {
      std::u16string units((rest.size() - 1) / 2, u'\0');
      std::memcpy(units.data(), rest.data() + 1, units.size() * 2);
      url = QString::fromUtf16(units.data(), qsizetype(units.size()));
    } else {
      url = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    }
    checkToken(url);
  } else if (data[0] == 'S' || data[0] == 'H') {
    const bool takesLinks = data[0] == 'S';
    checkMessage(takesLinks ? g_primary : g_refusing, takesLinks,
                 QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
  }
  return 0;
}
