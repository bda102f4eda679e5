#pragma once

#include <QString>

#include <optional>

namespace zd {

// The purchase token carried by a link: the link from its fifth character on
// (the four characters of "zmb:" are dropped), percent-encoded as a URI
// component. Links of 8 characters or fewer give the placeholder "tokenrep".
QString getTokenFromUrl(const QString& url);

// Longest text taken as a purchase link when pasted or dropped.
inline constexpr int kMaxPurchaseLinkLength = 4096;

// The purchase link in text pasted or dropped into the window: the text
// without the white space around it, when that is one zmb: link (the scheme
// in any case, something after it, no white space or control character
// inside, at most kMaxPurchaseLinkLength characters). Anything else gives
// nothing.
std::optional<QString> purchaseLinkIn(const QString& text);

}  // namespace zd
