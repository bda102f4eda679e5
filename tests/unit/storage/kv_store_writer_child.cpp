// Writes ever-changing content to a key-value store as fast as it can until it
// is killed. Each generation stores "gen" = N and "payload" = N repeated, so
// a reader can tell a torn file from an old or new one.
#include "core/key_value_store.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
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
