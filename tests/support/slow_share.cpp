/*
 * Runs a FUSE passthrough program as a child process over a private temporary folder, so that
 * tests can write to a slow or full destination. mount() checks that the machine offers FUSE,
 * creates the source and mount folders, starts the program and polls /proc/mounts until the mount
 * appears. Failures go through fail(), which keeps the reason and whether the machine or the
 * fixture caused it. unmount() detaches the mount first and then waits for the process to end.
 */
#include "slow_share.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace zd::test {

namespace {

#ifdef ZD_SLOW_SHARE_FS
const QString kProgram = QStringLiteral(ZD_SLOW_SHARE_FS);
#else
// Empty when the build defines no program; mount() then reports the fixture as unavailable instead
// of trying to start it.
const QString kProgram;
#endif

constexpr int kMountTimeoutMs = 10000;

// Runs a short command to its end; its exit code, or -1.
int runQuietly(const QString& program, const QStringList& arguments) {
  // -1 counts as a failure in unmount(), which moves on to its next command when a tool is not
  // installed, runs past 10 seconds or crashes.
  if (QStandardPaths::findExecutable(program).isEmpty()) return -1;
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit) return -1;
  return p.exitCode();
}

}  // namespace

SlowShare::SlowShare() : SlowShare(Options{}) {}

SlowShare::SlowShare(Options options) : m_options(std::move(options)) {}

// The body runs before the members are destroyed, so unmounting comes before m_root deletes its
// folder; otherwise the removal could descend through the mount.
SlowShare::~SlowShare() { unmount(); }

QString SlowShare::path() const { return m_root.filePath(QStringLiteral("mount")); }

QString SlowShare::sourcePath() const { return m_root.filePath(QStringLiteral("source")); }

bool SlowShare::fail(const QString& why, bool unavailable) {
  m_why = why;
  m_unavailable = unavailable;
  return false;
}

bool SlowShare::listedAsMounted(const QString& mountPoint) {
  QFile mounts(QStringLiteral("/proc/mounts"));
  if (!mounts.open(QIODevice::ReadOnly)) return false;
  const QByteArray wanted = QFile::encodeName(QDir::cleanPath(mountPoint));
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3) continue;
    QByteArray point = fields.at(1);
    // Mount points are listed with octal escapes: "/tmp/a b" appears as "/tmp/a\040b". The
    // backslash is decoded last, or a literal backslash followed by 040 would turn into a space.
    point.replace("\\040", " ").replace("\\011", "\t").replace("\\134", "\\");
    if (point == wanted && fields.at(2).startsWith("fuse")) return true;
  }
  return false;
}

bool SlowShare::isMounted() const { return m_process && listedAsMounted(path()); }

bool SlowShare::mount() {
  if (isMounted()) return true;
  if (kProgram.isEmpty() || !QFileInfo(kProgram).isExecutable())
    return fail(QStringLiteral("Needs FUSE: the test filesystem was not built (libfuse3-dev was missing when the "
                               "build was configured)"),
                true);
  if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
    return fail(QStringLiteral("Needs FUSE: /dev/fuse is missing on this machine"), true);
  // The device node can exist and still refuse this user, so only a real open settles it.
  if (const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC); fd >= 0) {
    ::close(fd);
  } else {
    return fail(QStringLiteral("Needs FUSE: /dev/fuse cannot be opened: %1").arg(qt_error_string(errno)), true);
  }
  if (!m_root.isValid()) return fail(QStringLiteral("No temporary folder for the mount"), false);
  QDir().mkpath(sourcePath());
  QDir().mkpath(path());

  m_process = std::make_unique<QProcess>();
  const QString options = QStringLiteral("fsname=zd-slow-share,write_delay_ms=%1,link_errno=%2,space_bytes=%3")
                              .arg(m_options.writeDelayMs)
                              .arg(m_options.linkErrno)
                              .arg(m_options.spaceBytes);
  // -f keeps the program in the foreground; otherwise it would move to the background and
  // m_process would seem finished while another process serves the mount.
  m_process->start(kProgram, {sourcePath(), path(), QStringLiteral("-f"), QStringLiteral("-o"), options});
  if (!m_process->waitForStarted(kMountTimeoutMs)) {
    const QString error = m_process->errorString();
    m_process.reset();
    return fail(QStringLiteral("The test filesystem did not start: %1").arg(error), false);
  }
  const QDeadlineTimer deadline(kMountTimeoutMs);
  // The mount shows up in /proc/mounts a moment after the process starts.
  while (!listedAsMounted(path())) {
    if (m_process->state() == QProcess::NotRunning || deadline.hasExpired()) {
      const QString output = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
      m_process->kill();
      m_process->waitForFinished();
      m_process.reset();
      // libfuse's own words when the kernel or fusermount3 refuse the mount.
      const bool refused =
          output.contains(QStringLiteral("/dev/fuse")) || output.contains(QStringLiteral("not permitted")) ||
          output.contains(QStringLiteral("Permission denied")) || output.contains(QStringLiteral("fusermount"));
      if (refused) return fail(QStringLiteral("Needs FUSE: mounting is not permitted here: ") + output, true);
      return fail(QStringLiteral("The test filesystem did not mount: ") + output, false);
    }
    // Serves as the pause between polls and lets QProcess notice an early exit, which the state
    // check above relies on.
    m_process->waitForFinished(20);
  }
  m_why.clear();
  return true;
}

bool SlowShare::unmount() {
  if (!m_process) return true;
  const QString point = path();
  if (listedAsMounted(point)) {
    // A plain unmount first; a lazy one when a file is still open on it.
    if (runQuietly(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-q"), point}) != 0 &&
        runQuietly(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), QStringLiteral("-q"), point}) != 0 &&
        runQuietly(QStringLiteral("umount"), {point}) != 0)
      runQuietly(QStringLiteral("umount"), {QStringLiteral("-l"), point});
  }
  // Once unmounted, the filesystem process ends by itself.
  if (!m_process->waitForFinished(5000)) {
    m_process->terminate();  // libfuse unmounts on SIGTERM
    if (!m_process->waitForFinished(5000)) {
      m_process->kill();
      m_process->waitForFinished();
    }
  }
  m_process.reset();
  // The mount table decides the result, since a killed filesystem process can leave its mount
  // listed.
  return !listedAsMounted(point);
}

}  // namespace zd::test
