#pragma once

#include <QString>

namespace zd {

// The purchase token carried by a link: the link from its fifth character on
// (the four characters of "zmb:" are dropped), percent-encoded as a URI
// component. Links of 8 characters or fewer give the placeholder "tokenrep".
QString getTokenFromUrl(const QString& url);

}  // namespace zd
