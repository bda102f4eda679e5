#pragma once

class QObject;

namespace zd {

// Stops the program, naming `where`, unless it is called on the thread that
// `object` lives on. An object touched from another thread is corrupted
// silently, so this check stays in every build (Q_ASSERT is compiled out of
// the release build that the tests run): it costs one comparison.
void requireOwnThread(const QObject* object, const char* where);

}  // namespace zd

// At the entry of a member function that must run on its object's thread.
#define ZD_REQUIRE_OWN_THREAD() ::zd::requireOwnThread(this, Q_FUNC_INFO)
