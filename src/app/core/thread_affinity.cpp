/*
 * Compares the calling thread with the object's own and ends the program through qFatal, naming
 * both threads, when they differ.
 */
#include "core/thread_affinity.h"

#include <QObject>
#include <QThread>

namespace zd {

void requireOwnThread(const QObject* object, const char* where) {
  const QThread* current = QThread::currentThread();
  const QThread* own = object->thread();
  if (current == own) return;
  qFatal("%s was called on thread \"%s\", but its object lives on thread \"%s\"", where,
         qPrintable(current->objectName()), own ? qPrintable(own->objectName()) : "(none)");
}

}  // namespace zd
