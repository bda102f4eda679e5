// The store API's answers through the decoders the download service uses:
// the purchase information (and the albums the intake makes of it), the
// address of a track, and the bodies of answers that are not a plain 200.
// Every refusal is a DecodeError or an IntakeError; what is decoded writes
// and reads back unchanged; the logged form of an answer holds no secret,
// and neither does the text of a refusal (no excerpt of the answer).
//
// Input: one letter for the request and status, then the answer's body:
// "P" purchase information 200, "p" the same with 204, "T" track address
// 200, "t" the same with 206.

#include "fuzz_support.h"

#include "core/json.h"
#include "model/local/history.h"
#include "model/store/token.h"
#include "services/download/purchase_intake.h"
#include "services/download/store_api_client.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace zd;
using zd::fuzz::shown;

namespace {

const std::initializer_list<const char*> kPurchaseSecrets = {"purchase_token", "track_token", "url", "original_url"};

bool holdsKey(const Json& value, const char* key) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.key() == key || holdsKey(it.value(), key)) return true;
  } else if (value.is_array()) {
    for (const auto& element : value)
      if (holdsKey(element, key)) return true;
  }
  return false;
}

// The answer's body as the client reads it: parsed, logged without its
// secrets; nothing when the client would throw or give no result.
std::optional<Json> readBody(const QByteArray& raw, int status, std::initializer_list<const char*> secrets) {
  std::optional<Json> body;
  try {
    body = parseJson(raw);
  } catch (const DecodeError& e) {
    // Logged and reported as it is: the place and the kind of the fault only.
    const std::string text = e.what();
    FUZZ_CHECK(text.find("last read") == std::string::npos && text.size() < 300, "the refusal quotes the answer: %s",
               shown(text).c_str());
    if (status == 200) return std::nullopt;  // thrown to the caller
  }
  if (body) {
    const Json logged = StoreApiClient::withoutKeys(*body, secrets);
    for (const char* secret : secrets)
      FUZZ_CHECK(!holdsKey(logged, secret), "the logged answer still holds \"%s\"", secret);
    (void)dumpJsonText(logged);
  }
  if (status != 200) return std::nullopt;
  return body;
}

bool queryValueIsSafe(const QByteArray& value) {
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '%') {
      if (i + 2 >= value.size() || !std::isxdigit(static_cast<unsigned char>(value[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(value[i + 2])))
        return false;
      i += 2;
    } else if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("-._~!*'()", c)) {
      return false;
    }
  }
  return true;
}

void checkPurchaseInformation(const QByteArray& raw, int status) {
  const std::optional<Json> body = readBody(raw, status, kPurchaseSecrets);
  if (!body || !body->is_array()) return;
  QList<Token> tokens;
  try {
    for (const Json& element : *body) tokens.append(Token::fromJson(element));
  } catch (const DecodeError&) {
    return;
  }
  for (const Token& token : tokens) {
    FUZZ_CHECK(Token::fromJson(jsonOfRecord(token)) == token, "a token does not read back from its written form: %s",
               shown(dumpJson(jsonOfRecord(token))).c_str());
    if (token.purchaseToken) {
      const QByteArray query = StoreApiClient::queryValue(*token.purchaseToken);
      FUZZ_CHECK(queryValueIsSafe(query), "token %s goes into the query as %s", shown(*token.purchaseToken).c_str(),
                 query.constData());
    }
  }

  AlbumList albums;
  try {
    albums = intake::buildAlbums(tokens, QStringLiteral("FLAC"), QStringLiteral("/music"));
  } catch (const IntakeError&) {
    return;
  } catch (const DecodeError&) {
    return;
  }
  // The download list written by this build reads back as the same albums.
  std::vector<std::string> texts;
  for (const auto& album : albums) {
    texts.push_back(album->toJsonUtf8());
    const std::string again = AlbumModel::fromJson(std::string_view(texts.back()))->toJsonUtf8();
    FUZZ_CHECK(again == texts.back(), "album %s reads back as %s", shown(texts.back()).c_str(), shown(again).c_str());
  }
  const std::string stored = History::fromAlbums(albums).toJson();
  const AlbumList back = History::fromJson(stored).toAlbums();
  FUZZ_CHECK(back.size() == albums.size(), "the stored list %s reads back with %d albums", shown(stored).c_str(),
             int(back.size()));
  for (qsizetype i = 0; i < back.size(); ++i)
    FUZZ_CHECK(back[i]->toJsonUtf8() == texts[std::size_t(i)], "album %d of the stored list reads back changed",
               int(i));
}

void checkTrackAddress(const QByteArray& raw, int status) {
  const std::optional<Json> body = readBody(raw, status, {"url"});
  if (!body) return;
  try {
    const JsonObjectReader answer(*body, "Track address");
    (void)answer.optText("url");
  } catch (const DecodeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  switch (data[0]) {
    case 'P':
      checkPurchaseInformation(body, 200);
      break;
    case 'p':
      checkPurchaseInformation(body, 204);
      break;
    case 'T':
      checkTrackAddress(body, 200);
      break;
    case 't':
      checkTrackAddress(body, 206);
      break;
    default:
      break;
  }
  return 0;
}
