#pragma once

#include <QByteArray>
#include <QDateTime>

#include <chrono>
#include <optional>

namespace zd::http {

// The longest a "Retry-After" answer makes the downloads of a host wait: a
// server that asks for hours (or a clock far off) must not stall the queue.
inline constexpr std::chrono::seconds kMaxRetryAfter{300};

// How long a "Retry-After" header asks to wait from `now`: delay-seconds
// ("120") or an HTTP date ("Wed, 21 Oct 2015 07:28:00 GMT", and the two
// obsolete date forms). A date in the past asks for no wait. Nothing for an
// empty or malformed value.
std::optional<std::chrono::milliseconds> parseRetryAfter(const QByteArray& value, const QDateTime& now);

// The wait actually kept: at least one second (a server answering "0" or a
// past date is not asked again in a tight loop) and at most `max`.
std::chrono::milliseconds boundedRetryAfter(std::chrono::milliseconds asked,
                                            std::chrono::milliseconds max = kMaxRetryAfter);

// Statuses whose "Retry-After" is a request to wait rather than a failure.
inline bool isRetryLaterStatus(int status) { return status == 429 || status == 503; }

}  // namespace zd::http
