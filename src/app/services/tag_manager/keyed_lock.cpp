#include "services/tag_manager/keyed_lock.h"

#include <QCoroSignal>
#include <QTimer>

namespace zd {

class KeyedLock::Waiter : public QObject {
  Q_OBJECT
 signals:
  void go();

 public:
  void wake() { emit go(); }
};

QCoro::Task<KeyedLock::Guard> KeyedLock::lock(QString key) {
  auto it = m_state.find(key);
  if (it == m_state.end()) {
    m_state.insert(key, State{});
    co_return Guard(this, key);
  }
  auto waiter = std::make_shared<Waiter>();
  it->waiters.push_back(waiter);
  co_await qCoro(waiter.get(), &Waiter::go);
  co_return Guard(this, key);
}

void KeyedLock::release(const QString& key) {
  auto it = m_state.find(key);
  if (it == m_state.end()) return;
  if (it->waiters.empty()) {
    m_state.erase(it);
    return;
  }
  std::shared_ptr<Waiter> next = it->waiters.front();
  it->waiters.pop_front();
  // Hand over on the next turn of the loop, not inside the releasing
  // coroutine; the key stays held meanwhile.
  QTimer::singleShot(0, next.get(), [next]() { next->wake(); });
}

}  // namespace zd

#include "keyed_lock.moc"
