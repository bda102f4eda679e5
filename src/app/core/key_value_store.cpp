#include "core/key_value_store.h"

#include "core/json.h"
#include "core/logger.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("KeyValueStore")); }

KeyValueStore*& appStore() {
  static KeyValueStore* store = nullptr;
  return store;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

bool atomicWriteFile(const QString& path, const QByteArray& data, QString* error) {
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temp = target + ".tmp-" + QByteArray::number(qint64(::getpid()));
  auto fail = [&](const QString& what) {
    if (error) *error = what + QStringLiteral(": ") + errnoText();
    return false;
  };
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(QStringLiteral("cannot create ") + QString::fromLocal8Bit(temp));
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      const bool r = fail(QStringLiteral("cannot write ") + QString::fromLocal8Bit(temp));
      ::close(fd);
      ::unlink(temp.constData());
      return r;
    }
    p += n;
    left -= n;
  }
  if (::fsync(fd) != 0) {
    const bool r = fail(QStringLiteral("cannot flush ") + QString::fromLocal8Bit(temp));
    ::close(fd);
    ::unlink(temp.constData());
    return r;
  }
  ::close(fd);
  if (::rename(temp.constData(), target.constData()) != 0) {
    const bool r = fail(QStringLiteral("cannot replace ") + path);
    ::unlink(temp.constData());
    return r;
  }
  // Make the rename itself durable.
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

KeyValueStore::KeyValueStore(QString container, QString folder, QObject* parent)
    : QObject(parent), m_path(QDir(folder).filePath(container + QStringLiteral(".json"))) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(std::chrono::milliseconds(200));
  connect(&m_timer, &QTimer::timeout, this, &KeyValueStore::startWrite);
}

KeyValueStore::~KeyValueStore() {
  flush();
  if (appStore() == this) appStore() = nullptr;
}

KeyValueStore* KeyValueStore::app() { return appStore(); }
void KeyValueStore::setApp(KeyValueStore* store) { appStore() = store; }

void KeyValueStore::load() {
  m_values.clear();
  m_deferred.clear();
  QFile file(m_path);
  if (!file.exists()) return;
  QString problem;
  if (!file.open(QIODevice::ReadOnly)) {
    problem = file.errorString();
  } else {
    const QByteArray data = file.readAll();
    file.close();
    try {
      const auto json = nlohmann::json::parse(data.constData(), data.constData() + data.size());
      if (!json.is_object()) throw std::runtime_error("the stored content is not an object");
      for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) throw std::runtime_error("the value of \"" + key + "\" is not a text");
        m_values.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
      }
      return;
    } catch (const std::exception& e) {
      m_values.clear();
      problem = QString::fromUtf8(e.what());
    }
  }
  const QString aside =
      m_path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const bool moved = QFile::rename(m_path, aside);
  log().severe(QStringLiteral("Stored data could not be read; starting empty. ") +
                   (moved ? QStringLiteral("The file was kept as ") + aside : QStringLiteral("The file was left in place")),
               LogError{QStringLiteral("StorageError"), problem, {}});
}

std::optional<QString> KeyValueStore::read(const QString& key) const {
  if (auto it = m_deferred.find(key); it != m_deferred.end()) return (*it)();
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  return *it;
}

void KeyValueStore::write(const QString& key, const QString& value) {
  m_deferred.remove(key);
  m_values.insert(key, value);
  schedule();
}

void KeyValueStore::writeDeferred(const QString& key, std::function<QString()> produce) {
  m_deferred.insert(key, std::move(produce));
  schedule();
}

void KeyValueStore::remove(const QString& key) {
  m_deferred.remove(key);
  m_values.remove(key);
  schedule();
}

QString KeyValueStore::keepAside(const QString& key) {
  const QString aside =
      key + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (auto value = read(key)) {
    m_deferred.remove(key);
    m_values.remove(key);
    m_values.insert(aside, *value);
    schedule();
  }
  return aside;
}

QStringList KeyValueStore::keys() const {
  QStringList k = m_values.keys();
  for (auto it = m_deferred.cbegin(); it != m_deferred.cend(); ++it)
    if (!k.contains(it.key())) k << it.key();
  return k;
}

void KeyValueStore::schedule() {
  ++m_generation;
  if (!m_writing && !m_timer.isActive()) m_timer.start();
}

QByteArray KeyValueStore::encode() {
  // Deferred values are produced now, once for the whole burst.
  for (auto it = m_deferred.cbegin(); it != m_deferred.cend(); ++it) m_values.insert(it.key(), it.value()());
  m_deferred.clear();
  // Written as text directly: the history value can be tens of megabytes.
  QStringList keys = m_values.keys();
  keys.sort();
  std::string text = "{";
  for (const QString& key : keys) {
    if (text.size() > 1) text += ',';
    appendJsonString(text, key);
    text += ':';
    appendJsonString(text, m_values.value(key));
  }
  text += '}';
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void KeyValueStore::startWrite() {
  if (m_writing || m_savedGeneration == m_generation) return;
  m_writing = true;
  const quint64 generation = m_generation;
  const QByteArray data = encode();
  const QString path = m_path;
  QPointer<KeyValueStore> self(this);
  QThreadPool::globalInstance()->start([self, path, data, generation]() {
    QString error;
    const bool ok = QDir().mkpath(QFileInfo(path).absolutePath()) && atomicWriteFile(path, data, &error);
    if (error.isEmpty() && !ok) error = QStringLiteral("cannot create the folder of ") + path;
    QMetaObject::invokeMethod(
        self.data(),
        [self, generation, ok, error]() {
          if (self) self->onWriteDone(generation, ok, error);
        },
        Qt::QueuedConnection);
  });
}

void KeyValueStore::onWriteDone(quint64 generation, bool ok, const QString& error) {
  m_writing = false;
  m_lastWriteOk = ok;
  if (ok) {
    m_savedGeneration = std::max(m_savedGeneration, generation);
    m_reportedFailure = false;
  } else if (!m_reportedFailure) {
    m_reportedFailure = true;
    log().severe(QStringLiteral("Could not save stored data"), LogError{QStringLiteral("StorageError"), error, {}});
  }
  if (m_generation != m_savedGeneration && ok) m_timer.start();
  Q_EMIT writeFinished();
}

void KeyValueStore::flush() {
  m_timer.stop();
  // Let a write in flight finish first so that the files are replaced in order.
  while (m_writing) {
    QThreadPool::globalInstance()->waitForDone(50);
    if (m_writing) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  if (m_savedGeneration == m_generation) return;
  const quint64 generation = m_generation;
  const QByteArray data = encode();
  QString error;
  const bool ok = QDir().mkpath(QFileInfo(m_path).absolutePath()) && atomicWriteFile(m_path, data, &error);
  if (ok) {
    m_savedGeneration = generation;
  } else {
    log().severe(QStringLiteral("Could not save stored data"), LogError{QStringLiteral("StorageError"), error, {}});
  }
}

QCoro::Task<> KeyValueStore::saved() {
  const quint64 target = m_generation;
  QPointer<KeyValueStore> self(this);
  while (self && m_savedGeneration < target) {
    if (!m_writing) {
      m_timer.stop();
      startWrite();
    }
    if (!m_writing) break;
    co_await qCoro(this, &KeyValueStore::writeFinished);
    if (self && !m_lastWriteOk) break;  // the failure was logged; do not spin
  }
}

}  // namespace zd
