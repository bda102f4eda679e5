// Writes ever-changing content to a key-value store as fast as it can until it
// is killed. Each generation stores "gen" = N and "payload" = N repeated, so
// a reader can tell a torn file from an old or new one.
//
// With --cut FILE: cuts FILE short and writes its content back, in place, over
// and over until killed, as another program editing it would.
#include "core/key_value_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

int cutOverAndOver(const char* path) {
  QFile original(QString::fromLocal8Bit(path));
  if (!original.open(QIODevice::ReadOnly)) return 2;
  const QByteArray content = original.readAll();
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return 2;
  std::puts("ready");
  std::fflush(stdout);
  for (qint64 round = 0;; ++round) {
    if (::ftruncate(fd, round % 2 ? 0 : content.size() / 2) != 0) return 3;
    if (::pwrite(fd, content.constData(), std::size_t(content.size()), 0) != content.size()) return 3;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--cut") == 0) return cutOverAndOver(argv[2]);
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  zd::KeyValueStore store(QStringLiteral("downloader"), QString::fromLocal8Bit(argv[1]));
  store.load();
  qint64 gen = store.read(QStringLiteral("gen")).value_or(QStringLiteral("0")).toLongLong();
  store.setWriteDelay(std::chrono::milliseconds(0));
  int written = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&]() {
    ++gen;
    const QString n = QString::number(gen);
    store.write(QStringLiteral("gen"), n);
    store.write(QStringLiteral("payload"), n.repeated(40000));
    if (gen % 5 == 0) store.flush();  // mix synchronous and background writes
    if (++written == 3) {
      // Something is on the disk before the parent may kill this writer.
      store.flush();
      std::puts("ready");
      std::fflush(stdout);
    }
  });
  tick.start(1);
  return app.exec();
}
