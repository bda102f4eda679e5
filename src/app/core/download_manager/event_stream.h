#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <map>

namespace zd {

// A single-listener stream of events. Events added before the listener
// subscribes are held; every event is delivered in a later turn of the event
// loop, one per turn, in the order added.
template <typename T>
class EventStream {
 public:
  using Listener = std::function<void(const T&)>;

  EventStream() = default;
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  void add(T value) {
    m_pending.push_back(std::move(value));
    if (m_listener) schedule();
  }

  // Replaces the listener; an empty listener holds events again.
  void listen(Listener listener) {
    m_listener = std::move(listener);
    if (!m_listener) return;
    while (m_scheduled < m_pending.size()) schedule();
  }

  bool hasListener() const { return bool(m_listener); }
  std::size_t pendingCount() const { return m_pending.size(); }

 private:
  void schedule() {
    ++m_scheduled;
    QMetaObject::invokeMethod(
        &m_context, [this]() { deliverOne(); }, Qt::QueuedConnection);
  }

  void deliverOne() {
    --m_scheduled;
    if (!m_listener || m_pending.empty()) return;
    T value = std::move(m_pending.front());
    m_pending.pop_front();
    // A copy: the listener may replace itself (or its owner) while it runs.
    Listener listener = m_listener;
    listener(value);
  }

  QObject m_context;  // queued deliveries die with the stream
  std::deque<T> m_pending;
  std::size_t m_scheduled = 0;
  Listener m_listener;
};

// A stream with any number of listeners. Each listener receives every event
// added after it subscribed, in a later turn of the event loop, in order. A
// listener is tied to a context object and goes away with it.
template <typename T>
class BroadcastStream {
 public:
  using Listener = std::function<void(const T&)>;

  BroadcastStream() = default;
  BroadcastStream(const BroadcastStream&) = delete;
  BroadcastStream& operator=(const BroadcastStream&) = delete;

  int listen(QObject* context, Listener listener) {
    const int id = ++m_nextId;
    m_listeners.emplace(id, Entry{context, std::move(listener)});
    return id;
  }

  void cancel(int id) { m_listeners.erase(id); }

  bool hasListener() const { return !m_listeners.empty(); }

  void add(const T& value) {
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
      if (!it->second.context) {
        it = m_listeners.erase(it);
        continue;
      }
      Listener listener = it->second.listener;
      QMetaObject::invokeMethod(
          it->second.context.data(), [listener, value]() { listener(value); }, Qt::QueuedConnection);
      ++it;
    }
  }

 private:
  struct Entry {
    QPointer<QObject> context;
    Listener listener;
  };
  std::map<int, Entry> m_listeners;
  int m_nextId = 0;
};

}  // namespace zd
