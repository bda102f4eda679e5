#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zd {

// Bytes of a file: where they start and how many.
struct FileSpan {
  qint64 offset = 0;
  qint64 size = 0;
};

// A file opened for reading, closed with its last owner.
struct OpenFile {
  int fd = -1;
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Reads the bytes at their place; false when they are no longer there.
  bool read(FileSpan span, char* out) const;
};

// What a write puts in the file: the text, with pieces of another file (the
// loaded one) inserted at the given places of it, copied by the writer.
struct StoreContent {
  struct Insert {
    qsizetype at = 0;  // in text, in increasing order
    FileSpan span;
  };
  QByteArray text;
  std::vector<Insert> inserts;
  std::shared_ptr<const OpenFile> source;
  qint64 size() const;
  bool writeTo(int fd) const;
};

// Text values by key, one file per container in a folder. Loaded once when
// opened; changes are written in the background shortly after they happen
// (several changes in a row become one write). Every write replaces the file
// atomically, so after a crash the file holds the old or the new content.
// A large value is left in the loaded file (checked when loaded, and the file
// kept open) until it is changed: it is decoded only when read, and can be
// read in pieces without ever being held whole.
class KeyValueStore : public QObject {
  Q_OBJECT
 public:
  KeyValueStore(QString container, QString folder, QObject* parent = nullptr);
  ~KeyValueStore() override;

  // Reads the stored content. A file that cannot be read is kept aside with a
  // ".damaged-<time>" suffix and the store starts empty.
  void load();

  std::optional<QString> read(const QString& key) const;
  // The value as UTF-8, the form in which the store holds it: no conversion
  // of large values.
  std::optional<QByteArray> readUtf8(const QString& key) const;
  // Hands the value as UTF-8 to take in pieces, in order, while take returns
  // true. False when there is no such value or take returned false.
  bool readPieces(const QString& key, const std::function<bool(std::string_view)>& take) const;
  void write(const QString& key, const QString& value);
  // The value is produced when the write actually happens, so a burst of
  // changes costs one encoding.
  void writeDeferred(const QString& key, std::function<QString()> produce);
  void writeDeferredUtf8(const QString& key, std::function<QByteArray()> produce);
  void remove(const QString& key);
  // Moves a value that could not be used to "<key>.damaged-<time>" so that it
  // is kept but no longer read. Returns the new key.
  QString keepAside(const QString& key);
  QStringList keys() const;

  // Writes pending changes now and waits for the file to be on disk.
  void flush();
  // Completes when every change made so far is on disk.
  QCoro::Task<> saved();

  QString filePath() const { return m_path; }
  void setWriteDelay(std::chrono::milliseconds delay) { m_timer.setInterval(delay); }

 Q_SIGNALS:
  void writeFinished();

 private:
  void schedule();
  void startWrite();
  void onWriteDone(quint64 generation, bool ok, const QString& error);
  StoreContent encode();
  // The stored content in the form encode() writes; false on any other form.
  bool loadWritten(std::string_view text, bool leaveInFile);
  // Any JSON object of texts; false with the problem otherwise.
  bool loadAnyJson(std::string_view text, QString& problem);
  // Lets the loaded file go, with the values left in it.
  void releaseFile();
  void forget(const QString& key);
  // Reads bytes of the loaded file; false when they are no longer there.
  bool readFile(FileSpan span, char* out) const;
  // A value left in the loaded file, as UTF-8 (nothing when it cannot be read).
  std::optional<QByteArray> readFileValue(FileSpan literal) const;

  QString m_path;
  // Values as UTF-8 (text with an unpaired surrogate holds "?" in its place, as on disk).
  QHash<QString, QByteArray> m_values;
  QHash<QString, std::function<QByteArray()>> m_deferred;
  // Values still in the loaded file: where their JSON literals, quotes
  // included, stand in it. The file stays open while they are there: writes
  // replace it by renaming, so the open file keeps the loaded content.
  QHash<QString, FileSpan> m_fileValues;
  std::shared_ptr<const OpenFile> m_file;
  QTimer m_timer;
  quint64 m_generation = 0;       // bumped by every change
  quint64 m_savedGeneration = 0;  // last generation known to be on disk
  bool m_writing = false;
  bool m_reportedFailure = false;
  bool m_lastWriteOk = true;
};

// Writes data to path atomically: a temporary file beside it, flushed to
// disk, then renamed over it. Owner-only permissions.
bool atomicWriteFile(const QString& path, const QByteArray& data, QString* error = nullptr);
bool atomicWriteFile(const QString& path, const StoreContent& content, QString* error = nullptr);

}  // namespace zd
