#pragma once

// A slow network-share-like folder for tests: mounts zd-slow-share-fs (a FUSE
// passthrough, tests/support/slow_share_fs) over a private temporary folder.
// Writes through path() reach sourcePath() after the chosen delay per write
// call; hard links fail with the chosen errno; rename takes no flags; no
// O_TMPFILE and no reflink. The mount ends with the object (and with the test
// process, should it die first).

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class QProcess;

namespace zd::test {

class SlowShare {
 public:
  struct Options {
    int writeDelayMs = 0;
    // The error link() gives: a name (EROFS, EPERM, EXDEV, ...) or a number.
    QString linkErrno = QStringLiteral("EROFS");
    // When not 0: writes fail with ENOSPC once this many bytes were written.
    qint64 spaceBytes = 0;
  };

  SlowShare();
  explicit SlowShare(Options options);
  ~SlowShare();
  SlowShare(const SlowShare&) = delete;
  SlowShare& operator=(const SlowShare&) = delete;

  // Starts the filesystem and waits until the mount is in /proc/mounts. On
  // false, why() says why, and unavailable() tells a machine that cannot
  // mount FUSE (no /dev/fuse, mounting refused, the program not built) from a
  // failure of the fixture itself.
  bool mount();
  // Unmounts (lazily if something still holds a file open) and waits for the
  // filesystem process to end.
  bool unmount();

  bool isMounted() const;
  bool unavailable() const { return m_unavailable; }
  QString why() const { return m_why; }
  // The mount point, and the ordinary folder behind it.
  QString path() const;
  QString sourcePath() const;

  // Whether `mountPoint` is listed in /proc/mounts as a FUSE mount.
  static bool listedAsMounted(const QString& mountPoint);

 private:
  bool fail(const QString& why, bool unavailable);

  Options m_options;
  QTemporaryDir m_root;
  std::unique_ptr<QProcess> m_process;
  QString m_why;
  bool m_unavailable = false;
};

}  // namespace zd::test

// Mounts `share` or ends the test: skipped where FUSE cannot be used, failed
// when the fixture itself fails.
#define ZD_MOUNT_SLOW_SHARE(share)                                 \
  do {                                                             \
    if (!(share).mount()) {                                        \
      if ((share).unavailable()) QSKIP(qPrintable((share).why())); \
      QFAIL(qPrintable((share).why()));                            \
    }                                                              \
  } while (false)
