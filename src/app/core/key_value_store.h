#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace zd {

// Text values by key, one file per container in a folder. Loaded once when
// opened; changes are written in the background shortly after they happen
// (several changes in a row become one write). Every write replaces the file
// atomically, so after a crash the file holds the old or the new content.
class KeyValueStore : public QObject {
  Q_OBJECT
 public:
  KeyValueStore(QString container, QString folder, QObject* parent = nullptr);
  ~KeyValueStore() override;

  // Reads the stored content. A file that cannot be read is kept aside with a
  // ".damaged-<time>" suffix and the store starts empty.
  void load();

  std::optional<QString> read(const QString& key) const;
  void write(const QString& key, const QString& value);
  // The value is produced when the write actually happens, so a burst of
  // changes costs one encoding.
  void writeDeferred(const QString& key, std::function<QString()> produce);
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

  // The store opened by the entry point (null before that).
  static KeyValueStore* app();
  static void setApp(KeyValueStore* store);

 Q_SIGNALS:
  void writeFinished();

 private:
  void schedule();
  void startWrite();
  void onWriteDone(quint64 generation, bool ok, const QString& error);
  QByteArray encode();

  QString m_path;
  QHash<QString, QString> m_values;
  QHash<QString, std::function<QString()>> m_deferred;
  QTimer m_timer;
  quint64 m_generation = 0;        // bumped by every change
  quint64 m_savedGeneration = 0;   // last generation known to be on disk
  bool m_writing = false;
  bool m_reportedFailure = false;
  bool m_lastWriteOk = true;
};

// Writes data to path atomically: a temporary file beside it, flushed to
// disk, then renamed over it. Owner-only permissions.
bool atomicWriteFile(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace zd
