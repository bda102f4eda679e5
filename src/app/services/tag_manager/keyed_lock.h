#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>

namespace zd {

// One holder at a time per key, handed on to the waiters in arrival order.
// For work that must not overlap, such as two taggings of one folder.
class KeyedLock : public QObject {
  Q_OBJECT
 public:
  class Guard {
   public:
    Guard() = default;
    Guard(KeyedLock* owner, QString key) : m_owner(owner), m_key(std::move(key)) {}
    Guard(Guard&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)), m_key(std::move(other.m_key)) {}
    Guard& operator=(Guard&& other) noexcept {
      if (this != &other) {
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_key = std::move(other.m_key);
      }
      return *this;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { release(); }

   private:
    void release() {
      if (m_owner) m_owner->release(m_key);
      m_owner = nullptr;
    }
    QPointer<KeyedLock> m_owner;
    QString m_key;
  };

  using QObject::QObject;

  // Completes once the key is held; the returned guard releases it.
  QCoro::Task<Guard> lock(QString key);
  bool isLocked(const QString& key) const { return m_state.contains(key); }

 private:
  class Waiter;
  struct State {
    std::deque<std::shared_ptr<Waiter>> waiters;
  };
  void release(const QString& key);

  QHash<QString, State> m_state;  // a key is present while held
};

}  // namespace zd
