/*
 * Downloads a package into a fresh private folder and accepts it only if its size and SHA-256
 * match the expected statement. File work is cut into steps that then() queues on a single worker
 * thread: create the file, write each chunk as it arrives, check the result. The steps share one
 * State, where the first error makes the later writes and checks do nothing. After a successful
 * download(), isUnchanged() can confirm that the path still names the checked file; keep() or
 * discard() then settles what happens to it, and the destructor removes the folder if neither was
 * called.
 */
#include "core/update/update_package.h"

#include "core/download_manager/download_address.h"
#include "core/network/http.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTemporaryDir>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zd {

// Shared by the package and its queued steps. Once steps are queued it belongs to the worker
// thread; the package reads it only after waiting for the last step, so it needs no lock.
struct UpdatePackage::State {
  QString parentFolder;
  QString fileName;
  QString folder;
  QString path;
  int fd = -1;
  QString error;          // the first failure; later steps do nothing
  bool rejected = false;  // the bytes are not the signed package

  void fail(const QString& why) {
    if (error.isEmpty()) error = why;
  }
  // An earlier failure keeps its own text and leaves rejected false, so a disk error is not
  // reported as a wrong package.
  void reject(const QString& why) {
    if (!error.isEmpty()) return;
    error = why;
    rejected = true;
  }
  void failErrno(const QString& what) {
    fail(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
  }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

namespace {

// Hands the body's bytes to the worker steps as they arrive. It refuses
// more bytes than the signed size, which ends the request.
class StepWriter : public QIODevice {
 public:
  StepWriter(qint64 limit, std::function<void(QByteArray)> write) : m_limit(limit), m_write(std::move(write)) {
    open(QIODevice::WriteOnly);
  }
  bool overflowed() const { return m_overflowed; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    // A chunk that would pass the limit is refused whole: with a limit of 100 and 90 received, 20
    // more bytes write nothing.
    if (m_received + length > m_limit) {
      m_overflowed = true;
      setErrorString(QStringLiteral("the package is larger than its signed size"));
      return -1;
    }
    m_received += length;
    m_write(QByteArray(data, length));
    return length;
  }

 private:
  qint64 m_limit;
  qint64 m_received = 0;
  bool m_overflowed = false;
  std::function<void(QByteArray)> m_write;
};

// One worker thread for the update's file work: with one thread the steps
// run in the order they were handed over.
QThreadPool& fileWorker() {
  // The pool is a child of the application object and goes with it; the QPointer then turns null
  // instead of dangling.
  static QPointer<QThreadPool> pool;
  if (!pool) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
  }
  return *pool;
}

}  // namespace

UpdatePackage::UpdatePackage(QString parentFolder, QString fileName, UpdateStatement expected)
    : m_state(std::make_shared<State>()), m_expected(std::move(expected)) {
  m_state->parentFolder = std::move(parentFolder);
  m_state->fileName = std::move(fileName);
}

UpdatePackage::~UpdatePackage() {
  // The step queued by keep() or discard() has already settled the descriptor and the folder.
  if (m_kept || m_discarded) return;
  // Not waited for: the steps still queued run first, then this one.
  then([](State& s) {
    s.close();
    if (!s.folder.isEmpty()) QDir(s.folder).removeRecursively();
  });
}

// Queues a step and returns a future that finishes after it. The step holds its own reference to
// the state, so it can run after the package is destroyed. The promise is shared because QPromise
// can only be moved, while the pool's function must be copyable.
QFuture<void> UpdatePackage::then(std::function<void(State&)> step) {
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> done = promise->future();
  promise->start();
  fileWorker().start([state = m_state, step = std::move(step), promise]() {
    step(*state);
    promise->finish();
  });
  return done;
}

QString UpdatePackage::path() const { return m_path; }
QString UpdatePackage::folder() const { return m_folder; }
QString UpdatePackage::error() const { return m_error; }

QCoro::Task<bool> UpdatePackage::download(QUrl url) {
  // Refused before any folder or file is made.
  if (const QString problem = downloadAddressProblem(url.toString()); !problem.isEmpty()) {
    m_error = QStringLiteral("the update package could not be downloaded: ") + problem;
    co_return false;
  }
  then([](State& s) {
    // A folder made afresh under a name nobody could guess, open to this
    // user only; in it, a file that did not exist, never through a link.
    QDir().mkpath(s.parentFolder);
    QTemporaryDir dir(QDir(s.parentFolder).filePath(QStringLiteral("zembra-update-XXXXXX")));
    if (!dir.isValid()) return s.fail(QStringLiteral("cannot make a private folder in ") + s.parentFolder);
    // Otherwise the folder would be removed as soon as this step returns.
    dir.setAutoRemove(false);
    s.folder = dir.path();
    s.path = QDir(s.folder).filePath(s.fileName);
    // Opened for reading too, since the check later reads through this same descriptor; O_CLOEXEC
    // keeps it out of programs started meanwhile.
    s.fd = ::open(QFile::encodeName(s.path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (s.fd < 0) s.failErrno(QStringLiteral("cannot create ") + s.path);
  });

  StepWriter writer(m_expected.size, [this](QByteArray chunk) {
    then([chunk = std::move(chunk)](State& s) {
      if (!s.error.isEmpty() || s.fd < 0) return;
      const char* data = chunk.constData();
      qint64 left = chunk.size();
      while (left > 0) {
        // write() may take only part of the data, so the loop moves on by what was taken and
        // repeats an interrupted call.
        const ssize_t n = ::write(s.fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return s.failErrno(QStringLiteral("cannot write ") + s.path);
        data += n;
        left -= n;
      }
    });
  });
  http::Options options;
  options.into = &writer;
  const http::Response reply = co_await http::get(QNetworkRequest(url), options);

  QString downloadError;
  const bool overflowed = writer.overflowed();
  // An overflow also ends the request, so it is kept apart: it must count as a rejected package,
  // not as a failed download.
  if (!overflowed && (!reply.succeeded() || reply.status != 200)) {
    downloadError = !reply.writeError.isEmpty() ? reply.writeError
                    : reply.hasStatus()         ? QStringLiteral("HTTP %1").arg(reply.status)
                                                : reply.errorString;
  }
  // Copied so that the step does not reach into the package object from the worker thread.
  const UpdateStatement expected = m_expected;
  const QFuture<void> checked = then([expected, downloadError, overflowed](State& s) {
    if (overflowed) s.reject(QStringLiteral("the package is larger than its signed size"));
    if (!downloadError.isEmpty())
      s.fail(QStringLiteral("the update package could not be downloaded: ") + downloadError);
    if (!s.error.isEmpty()) return;
    // Checked through the descriptor it was written with: what is checked is
    // what was written, whatever happens to names meanwhile.
    struct stat st {};
    if (::fstat(s.fd, &st) != 0) return s.failErrno(QStringLiteral("cannot read ") + s.path);
    if (st.st_size != expected.size)
      return s.reject(
          QStringLiteral("the package has %1 bytes, its signature says %2").arg(st.st_size).arg(expected.size));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    off_t offset = 0;
    while (offset < st.st_size) {
      // Reads at an explicit offset, because the writes have left the descriptor's own position at
      // the end of the file.
      const ssize_t n = ::pread(s.fd, buffer.data(), size_t(buffer.size()), offset);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return s.failErrno(QStringLiteral("cannot read ") + s.path);
      hash.addData(QByteArrayView(buffer.constData(), n));
      offset += n;
    }
    if (hash.result() != expected.sha256)
      return s.reject(QStringLiteral("the package is not the signed one (SHA-256 differs)"));
    // Read-only from now on, for the installer as for everybody.
    ::fchmod(s.fd, 0400);
  });
  // The check was queued last and the worker runs in order, so every earlier step is done too and
  // the state can be copied.
  co_await checked;
  m_path = m_state->path;
  m_folder = m_state->folder;
  m_error = m_state->error;
  m_rejected = m_state->rejected;
  co_return m_error.isEmpty();
}

QCoro::Task<bool> UpdatePackage::isUnchanged() {
  // Shared with the step, which can still run if this coroutine is destroyed while waiting.
  auto unchanged = std::make_shared<bool>(false);
  const QFuture<void> done = then([unchanged](State& s) {
    if (!s.error.isEmpty() || s.fd < 0) return;
    struct stat opened {};
    struct stat named {};
    struct stat folder {};
    // lstat() does not follow links, so a link put in place of the file or folder is seen as a
    // link and rejected below.
    if (::fstat(s.fd, &opened) != 0 || ::lstat(QFile::encodeName(s.path).constData(), &named) != 0 ||
        ::lstat(QFile::encodeName(s.folder).constData(), &folder) != 0)
      return s.failErrno(QStringLiteral("cannot check ") + s.path);
    // Device and inode together identify a file, so a different file under the same name is
    // noticed even at equal size.
    if (!S_ISREG(named.st_mode) || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino ||
        named.st_size != opened.st_size)
      return s.reject(s.path + QStringLiteral(" is no longer the checked package"));
    // The mask 077 picks the rights of group and others: 0700 leaves 0 and passes, 0750 leaves 050
    // and is rejected.
    if (!S_ISDIR(folder.st_mode) || folder.st_uid != ::getuid() || (folder.st_mode & 077) != 0)
      return s.reject(s.folder + QStringLiteral(" is no longer private"));
    *unchanged = true;
  });
  co_await done;
  m_error = m_state->error;
  m_rejected = m_state->rejected;
  co_return *unchanged;
}

QCoro::Task<> UpdatePackage::discard() {
  // Set before the wait, so the destructor does not queue a second removal.
  m_discarded = true;
  const QFuture<void> done = then([](State& s) {
    s.close();
    if (!s.folder.isEmpty()) QDir(s.folder).removeRecursively();
  });
  co_await done;
}

// Leaves the file and folder on disk and only closes the descriptor, without waiting.
// isUnchanged() needs that descriptor and answers false afterwards, so it must be called first.
void UpdatePackage::keep() {
  m_kept = true;
  then([](State& s) { s.close(); });
}

}  // namespace zd
