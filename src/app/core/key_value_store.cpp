/*
 * Keeps text values by key in memory and saves them as one JSON object in a file. load() fills the
 * maps; a change bumps a generation counter and starts a timer, which encodes the content on the
 * store's own thread and hands it to a pool thread to write beside the old file and rename over
 * it. The result comes back as a queued call, so that thread must process events before the next
 * background write can start. Literals over 64 KiB can stay in the loaded file as spans, which the
 * writer copies undecoded; their spans and the open file are kept and dropped together.
 */
#include "core/key_value_store.h"

#include "core/json.h"
#include "core/json_literal_decoder.h"
#include "core/json_pull_reader.h"
#include "core/logger.h"
#include "core/thread_affinity.h"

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

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The file's bytes from its start to its end as it is now, read in one go
// where it can be: the size is only a hint (another program may change it).
QByteArray readWhole(QFile& file) {
  QByteArray data;
  qsizetype used = 0;
  // One byte more than the size, so that the end is seen without growing: for 1000 bytes the
  // buffer is 1001, the first read takes 1000 and the second, asking for 1, gets 0 and ends the
  // loop. A size of 0 still gives a buffer to read into.
  data.resize(std::max<qsizetype>(qsizetype(file.size()), 0) + 1);
  while (true) {
    if (used == data.size()) data.resize(data.size() + std::max<qsizetype>(data.size() / 2, 64 * 1024));
    const ssize_t n = ::pread(file.handle(), data.data() + used, std::size_t(data.size() - used), off_t(used));
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the loop like the end of the file does; the bytes so far are returned and
    // the caller's parsing decides whether they are usable.
    if (n <= 0) break;
    used += n;
  }
  data.truncate(used);
  return data;
}

}  // namespace

// The descriptor is -1 when duplicating it failed, and then there is nothing to close.
OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

bool OpenFile::read(FileSpan span, char* out) const {
  // Read at an offset of the open file: unlike a mapping, a file shortened
  // by someone else meanwhile gives a short read, not a crash.
  while (span.size > 0) {
    const ssize_t n = ::pread(fd, out, std::size_t(span.size), off_t(span.offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file now ends before the span does. Part of out may be filled by then, so its
    // content counts only when true is returned.
    if (n <= 0) return false;
    out += n;
    span.offset += n;
    span.size -= n;
  }
  return true;
}

// The number of bytes writeTo() puts out: inserts count with their full literal, quotes included.
qint64 StoreContent::size() const {
  qint64 total = text.size();
  for (const Insert& insert : inserts) total += insert.span.size;
  return total;
}

namespace {

bool writeAll(int fd, const char* p, qint64 left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

// Alternates between text and inserts: `written` is how much of the text is out. With the text
// {"a":,"b":"x"} and an insert at 5, it writes {"a": first, then the literal from the source, then
// the rest from the comma on. This relies on the inserts being in increasing order of `at`.
bool StoreContent::writeTo(int fd) const {
  constexpr qint64 kChunk = 1 << 20;
  std::vector<char> buffer;
  qsizetype written = 0;
  for (const Insert& insert : inserts) {
    if (!writeAll(fd, text.constData() + written, insert.at - written)) return false;
    written = insert.at;
    buffer.resize(std::size_t(std::min(kChunk, insert.span.size)));
    for (qint64 at = 0; at < insert.span.size; at += kChunk) {
      // At most 1 MiB is held at once: a span of 2.5 MiB goes out as pieces of 1, 1 and 0.5 MiB.
      const FileSpan piece{insert.span.offset + at, std::min(kChunk, insert.span.size - at)};
      if (!source || !source->read(piece, buffer.data())) {
        // A short read or an absent source does not set errno, yet atomicWriteFile() builds its
        // message from it.
        errno = EIO;
        return false;
      }
      if (!writeAll(fd, buffer.data(), piece.size)) return false;
    }
  }
  return writeAll(fd, text.constData() + written, text.size() - written);
}

bool atomicWriteFile(const QString& path, const QByteArray& data, QString* error) {
  return atomicWriteFile(path, StoreContent{data, {}, {}}, error);
}

bool atomicWriteFile(const QString& path, const StoreContent& content, QString* error) {
  const QByteArray target = QFile::encodeName(path);
  // In the same folder as the target, because a rename replaces a file atomically only within one
  // file system. The process id keeps two processes from writing to the same temporary file.
  const QByteArray temp = target + ".tmp-" + QByteArray::number(qint64(::getpid()));
  auto fail = [&](const QString& what) {
    if (error) *error = what + QStringLiteral(": ") + errnoText();
    return false;
  };
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(QStringLiteral("cannot create ") + QString::fromLocal8Bit(temp));
  if (!content.writeTo(fd)) {
    // The message is made before the clean-up, since close and unlink may change errno.
    const bool r = fail(QStringLiteral("cannot write ") + QString::fromLocal8Bit(temp));
    ::close(fd);
    ::unlink(temp.constData());
    return r;
  }
  // The content must be on disk before the rename; otherwise a crash could leave the new name
  // pointing to incomplete data.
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
  // Failing to open or flush the folder is not reported: the new file is already in place under
  // its name.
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
  // Must come before the file is released, because encode() still refers to the values left in it.
  flush();
  releaseFile();
}

void KeyValueStore::load() {
  ZD_REQUIRE_OWN_THREAD();
  m_values.clear();
  m_deferred.clear();
  releaseFile();
  auto file = std::make_unique<QFile>(m_path);
  // No file yet is the normal first start: the store is empty and nothing is logged.
  if (!file->exists()) return;
  QString problem;
  if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    problem = file->errorString();
  } else {
    // Read rather than mapped, though the file can be tens of megabytes: a
    // file that another program cuts short while it is read gives a short
    // read (then a refusal), where a mapping would end this program with
    // SIGBUS. The copy is freed once the content has been taken in.
    const QByteArray data = readWhole(*file);
    const std::string_view text(data.constData(), std::size_t(data.size()));
    // The strict reader goes first; when it refuses, it empties both maps, so the general parser
    // starts from nothing. An empty file is refused by both and treated as damaged.
    const bool read = loadWritten(text, true) || loadAnyJson(text, problem);
    if (read) {
      // A duplicate of the descriptor is kept because `file` closes its own on return. Reads give
      // their own offset, so the shared file position does not matter.
      if (!m_fileValues.isEmpty())
        m_file = std::make_shared<const OpenFile>(::fcntl(file->handle(), F_DUPFD_CLOEXEC, 0));
      return;
    }
  }
  file.reset();
  const QString aside =
      m_path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // QFile::rename does not overwrite, so an existing file of that name makes it fail and the log
  // then says the file was left in place.
  const bool moved = QFile::rename(m_path, aside);
  log().severe(
      QStringLiteral("Stored data could not be read; starting empty. ") +
          (moved ? QStringLiteral("The file was kept as ") + aside : QStringLiteral("The file was left in place")),
      LogError{QStringLiteral("StorageError"), problem, {}});
}

bool KeyValueStore::loadWritten(std::string_view text, bool leaveInFile) {
  // The form encode() writes is read without a document tree; large values
  // are only checked here and left in the file.
  constexpr std::size_t kLeftInFile = 64 * 1024;
  JsonPullReader in(text);
  if (in.beginObject()) {
    std::string_view key;
    std::string_view literal;
    while (in.nextKey(key) && in.literal(literal)) {
      const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
      m_values.remove(name);
      m_fileValues.remove(name);  // a repeated key: the last one holds
      if (leaveInFile && literal.size() > kLeftInFile) {
        // The literal is a view into `text`, which was read from byte 0 of the file, so the
        // distance between the two pointers is also the offset in the file.
        m_fileValues.insert(name, FileSpan{qint64(literal.data() - text.data()), qint64(literal.size())});
      } else {
        QByteArray value;
        std::size_t pos = 0;
        readJsonString(literal, pos, value);
        m_values.insert(name, value);
      }
    }
  }
  // Reaching the closing brace is not enough: anything but white space after it makes the whole
  // text count as not read.
  if (in.ok() && in.atEnd()) return true;
  m_values.clear();
  m_fileValues.clear();
  return false;
}

bool KeyValueStore::loadAnyJson(std::string_view text, QString& problem) {
  try {
    const auto json = nlohmann::json::parse(text.begin(), text.end());
    // Wrong shapes are thrown so that they end in the same handler as syntax errors, which drops
    // the values already taken in.
    if (!json.is_object()) throw std::runtime_error("the stored content is not an object");
    for (const auto& [key, value] : json.items()) {
      if (!value.is_string()) throw std::runtime_error("the value of \"" + key + "\" is not a text");
      m_values.insert(QString::fromStdString(key), QByteArray::fromStdString(value.get<std::string>()));
    }
    return true;
  } catch (const std::exception& e) {
    m_values.clear();
    problem = QString::fromUtf8(e.what());
    return false;
  }
}

// A span has no meaning without its file, so both go together. A background write that is under
// way holds its own share of the file, which stays open until that write is done.
void KeyValueStore::releaseFile() {
  m_fileValues.clear();
  m_file.reset();
}

bool KeyValueStore::readFile(FileSpan span, char* out) const { return m_file && m_file->read(span, out); }

// Reads the whole literal and decodes it. A failure is logged here, but to the caller it looks
// like a missing key.
std::optional<QByteArray> KeyValueStore::readFileValue(FileSpan literal) const {
  std::string text(std::size_t(literal.size), '\0');
  QByteArray value;
  std::size_t pos = 0;
  if (!readFile(literal, text.data()) || !readJsonString(text, pos, value)) {
    log().severe(QStringLiteral("A stored value could not be read again from its file"),
                 LogError{QStringLiteral("StorageError"), m_path, {}});
    return std::nullopt;
  }
  return value;
}

// Takes the key out of all three maps, so that a value put in afterwards is the only one found for
// it. Callers that need the old value must read it first.
void KeyValueStore::forget(const QString& key) {
  m_deferred.remove(key);
  m_values.remove(key);
  // The loaded file (kept on disk while open, even once replaced) goes when
  // its last value has been replaced.
  if (m_fileValues.remove(key) && m_fileValues.isEmpty()) releaseFile();
}

std::optional<QString> KeyValueStore::read(const QString& key) const {
  const auto value = readUtf8(key);
  if (!value) return std::nullopt;
  return QString::fromUtf8(*value);
}

std::optional<QByteArray> KeyValueStore::readUtf8(const QString& key) const {
  ZD_REQUIRE_OWN_THREAD();
  // The producer runs on each read until the next write replaces it with its result; the result is
  // not kept here.
  if (auto it = m_deferred.find(key); it != m_deferred.end()) return (*it)();
  if (auto it = m_values.find(key); it != m_values.end()) return *it;
  if (auto it = m_fileValues.find(key); it != m_fileValues.end()) return readFileValue(*it);
  return std::nullopt;
}

bool KeyValueStore::readPieces(const QString& key, const std::function<bool(std::string_view)>& take) const {
  ZD_REQUIRE_OWN_THREAD();
  constexpr qint64 kPiece = 64 * 1024;
  if (auto it = m_fileValues.find(key); it != m_fileValues.end()) {
    // Read and decoded piece by piece from the file, after the opening quote.
    JsonLiteralDecoder decoder;
    std::string raw(std::size_t(kPiece), '\0');
    std::string piece;
    // Starts at 1 to skip the opening quote. A literal of 150000 bytes is read at 1, 65537 and
    // 131073, the last piece having 18927 bytes with the closing quote.
    for (qint64 at = 1; at < it->size && !decoder.finished(); at += kPiece) {
      const qint64 size = std::min(kPiece, it->size - at);
      piece.clear();
      if (!readFile(FileSpan{it->offset + at, size}, raw.data()) ||
          !decoder.feed(std::string_view(raw.data(), std::size_t(size)), piece) || !take(piece)) {
        return false;
      }
    }
    // Without a closing quote the value is incomplete and the result is false, although take has
    // already received pieces; a caller must discard them then.
    return decoder.finished();
  }
  const auto value = readUtf8(key);
  if (!value) return false;
  const std::string_view text(value->constData(), std::size_t(value->size()));
  // Cuts by bytes, so a character of several bytes may be split between two calls of take. An
  // empty value gives true without a call.
  for (std::size_t at = 0; at < text.size(); at += std::size_t(kPiece))
    if (!take(text.substr(at, std::size_t(kPiece)))) return false;
  return true;
}

void KeyValueStore::write(const QString& key, const QString& value) {
  ZD_REQUIRE_OWN_THREAD();
  forget(key);
  m_values.insert(key, value.toUtf8());
  schedule();
}

void KeyValueStore::writeDeferred(const QString& key, std::function<QString()> produce) {
  writeDeferredUtf8(key, [produce = std::move(produce)]() { return produce().toUtf8(); });
}

void KeyValueStore::writeDeferredUtf8(const QString& key, std::function<QByteArray()> produce) {
  ZD_REQUIRE_OWN_THREAD();
  forget(key);
  // The producer is run later by encode() or readUtf8(), so what it captures must live until then.
  // It must not change the store, since encode() calls it while walking this map.
  m_deferred.insert(key, std::move(produce));
  schedule();
}

void KeyValueStore::remove(const QString& key) {
  ZD_REQUIRE_OWN_THREAD();
  forget(key);
  schedule();
}

QString KeyValueStore::keepAside(const QString& key) {
  ZD_REQUIRE_OWN_THREAD();
  const QString aside =
      key + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // The value is copied before forget() drops it. Without a readable value nothing is moved or
  // scheduled, but the new key is still returned.
  if (auto value = readUtf8(key)) {
    forget(key);
    m_values.insert(aside, *value);
    schedule();
  }
  return aside;
}

QStringList KeyValueStore::keys() const {
  ZD_REQUIRE_OWN_THREAD();
  QStringList k = m_values.keys() + m_fileValues.keys();
  for (auto it = m_deferred.cbegin(); it != m_deferred.cend(); ++it)
    if (!k.contains(it.key())) k << it.key();
  return k;
}

void KeyValueStore::schedule() {
  ++m_generation;
  // A running timer is not restarted, so a steady stream of changes cannot put off the write for
  // ever. During a write only the counter moves; onWriteDone() sees the difference and starts the
  // timer.
  if (!m_writing && !m_timer.isActive()) m_timer.start();
}

StoreContent KeyValueStore::encode() {
  // Deferred values are produced now, once for the whole burst.
  for (auto it = m_deferred.cbegin(); it != m_deferred.cend(); ++it) m_values.insert(it.key(), it.value()());
  m_deferred.clear();
  // Written as text directly: the history value can be tens of megabytes.
  // Values still in the loaded file are copied from it as the literals they
  // are, by the writer.
  QStringList keys = m_values.keys() + m_fileValues.keys();
  // QHash has no fixed order; sorting keeps the order of keys in the file stable from write to
  // write.
  keys.sort();
  StoreContent content;
  // Shares ownership, so the writer can still copy from the file if the store releases it
  // meanwhile.
  content.source = m_file;
  std::string text = "{";
  for (const QString& key : keys) {
    if (text.size() > 1) text += ',';
    appendJsonString(text, key);
    text += ':';
    if (auto file = m_fileValues.constFind(key); file != m_fileValues.cend()) {
      // The place is right after the colon. The text only grows, which gives the increasing order
      // writeTo() needs.
      content.inserts.push_back({qsizetype(text.size()), *file});
      continue;
    }
    const QByteArray& value = *m_values.constFind(key);
    if (!appendJsonString(text, std::string_view(value.constData(), std::size_t(value.size())))) {
      appendJsonString(text, QString::fromUtf8(value));  // not UTF-8: written with replacement characters
    }
  }
  text += '}';
  content.text = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  return content;
}

void KeyValueStore::startWrite() {
  if (m_writing || m_savedGeneration == m_generation) return;
  m_writing = true;
  // Taken together with the content, so that changes made during the write count as unsaved when
  // it ends.
  const quint64 generation = m_generation;
  const StoreContent data = encode();
  const QString path = m_path;
  QPointer<KeyValueStore> self(this);
  QThreadPool::globalInstance()->start([self, path, data, generation]() {
    QString error;
    const bool ok = QDir().mkpath(QFileInfo(path).absolutePath()) && atomicWriteFile(path, data, &error);
    // atomicWriteFile() fills in the error when it fails, so an empty one means that mkpath
    // failed.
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
  ZD_REQUIRE_OWN_THREAD();
  m_writing = false;
  m_lastWriteOk = ok;
  if (ok) {
    m_savedGeneration = std::max(m_savedGeneration, generation);
    // One message covers a run of failed writes; a success allows the next failure to be logged
    // again.
    m_reportedFailure = false;
  } else if (!m_reportedFailure) {
    m_reportedFailure = true;
    log().severe(QStringLiteral("Could not save stored data"), LogError{QStringLiteral("StorageError"), error, {}});
  }
  // If generation 5 was written while the counter went on to 7, another write is due. After a
  // failure nothing is retried here: the next change, flush() or saved() does that.
  if (m_generation != m_savedGeneration && ok) m_timer.start();
  Q_EMIT writeFinished();
}

void KeyValueStore::flush() {
  ZD_REQUIRE_OWN_THREAD();
  m_timer.stop();
  // Let a write in flight finish first so that the files are replaced in order.
  while (m_writing) {
    QThreadPool::globalInstance()->waitForDone(50);
    // m_writing is cleared by a queued call to this thread, so waiting for the pool alone would
    // never end the loop.
    if (m_writing) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  if (m_savedGeneration == m_generation) return;
  const quint64 generation = m_generation;
  const StoreContent data = encode();
  QString error;
  const bool ok = QDir().mkpath(QFileInfo(m_path).absolutePath()) && atomicWriteFile(m_path, data, &error);
  if (ok) {
    // Not reached after a failure, so the changes still count as unsaved and a later write
    // includes them.
    m_savedGeneration = generation;
  } else {
    log().severe(QStringLiteral("Could not save stored data"), LogError{QStringLiteral("StorageError"), error, {}});
  }
}

QCoro::Task<> KeyValueStore::saved() {
  ZD_REQUIRE_OWN_THREAD();
  // Fixed at the call, so later changes do not prolong the wait. If the write under way began
  // before the latest change, the loop goes round again and starts another at once, without the
  // timer's delay.
  const quint64 target = m_generation;
  QPointer<KeyValueStore> self(this);
  while (self && m_savedGeneration < target) {
    if (!m_writing) {
      m_timer.stop();
      startWrite();
    }
    if (!m_writing) break;
    co_await qCoro(this, &KeyValueStore::writeFinished);
    // The store may have been destroyed during the wait, so `self` is checked before any member is
    // touched. Completion after a failed write looks the same to the caller as success.
    if (self && !m_lastWriteOk) break;  // the failure was logged; do not spin
  }
}

}  // namespace zd
