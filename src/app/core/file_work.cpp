#include "core/file_work.h"

#include <QThreadPool>

namespace zd {

QThreadPool& fileWorkPool() {
  // Never destroyed: its idle threads end on their own, and a pool torn down
  // with the statics would wait for work that no one awaits any more.
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();
    p->setObjectName(QStringLiteral("FileWork"));
    // Several albums may be copying at once; more threads than that only
    // make a slow disk seek more.
    p->setMaxThreadCount(4);
    p->setExpiryTimeout(10000);
    return p;
  }();
  return *pool;
}

}  // namespace zd
