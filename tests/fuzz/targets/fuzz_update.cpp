// The update manifest and version strings. A manifest is read as the splash
// screen reads it (JSON, then the offered version and installer, then the
// signed statement), refused only with a DecodeError, and never accepted
// without a valid signature. Versions: parse(toString(v)) gives v back, and
// the order is a strict weak order (antisymmetric, transitive).
//
// Input: a manifest (JSON text starting with "{"), or up to three version
// strings separated by line feeds.

#include "fuzz_support.h"

#include "core/json.h"
#include "core/semver.h"
#include "core/update/update_signature.h"

#include <QStringList>

using namespace zd;
using zd::fuzz::shown;

namespace {

// A real Ed25519 public key whose private key was thrown away: no input can
// carry a signature made with it.
const QString kPublicKey = QStringLiteral("MCowBQYDK2VwAyEANhxHwI/ti48i5e4amoEU4916ceDVSDU+nA5vFnaPNss=");

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

void checkManifest(std::string_view text) {
  Json manifest;
  UpdateOffer offer;
  try {
    manifest = parseJson(text);
    offer = readUpdateManifest(manifest);
  } catch (const DecodeError&) {
    return;
  }
  const std::optional<SemVer> again = SemVer::parse(offer.version.toString());
  FUZZ_CHECK(again && sign(compare(*again, offer.version)) == 0, "version %s does not read back",
             shown(offer.version.toString()).c_str());
  QByteArray signature;
  try {
    signature = readUpdateSignature(manifest, offer);
  } catch (const DecodeError&) {
    return;
  }
  FUZZ_CHECK(offer.statement.size > 0 && offer.statement.sha256.size() == 32, "statement read with size %lld",
             static_cast<long long>(offer.statement.size));
  QString why;
  FUZZ_CHECK(!verifyUpdateStatement(offer.statement, signature, kPublicKey, &why),
             "manifest %s is accepted without a signature of the key", shown(text).c_str());
}

void checkVersions(std::string_view text) {
  QList<SemVer> versions;
  for (const QString& line : QString::fromUtf8(text.data(), qsizetype(text.size())).split(QLatin1Char('\n'))) {
    if (versions.size() == 3) break;
    const std::optional<SemVer> v = SemVer::parse(line);
    if (!v) continue;
    const QString written = v->toString();
    const std::optional<SemVer> back = SemVer::parse(written);
    FUZZ_CHECK(back.has_value(), "version %s is written as %s, which does not read", shown(line).c_str(),
               shown(written).c_str());
    FUZZ_CHECK(back->major == v->major && back->minor == v->minor && back->patch == v->patch &&
                   back->preRelease == v->preRelease && back->build == v->build,
               "version %s reads back changed from %s", shown(line).c_str(), shown(written).c_str());
    FUZZ_CHECK(compare(*v, *v) == 0, "version %s differs from itself", shown(line).c_str());
    versions.append(*v);
  }
  for (const SemVer& a : versions)
    for (const SemVer& b : versions) {
      FUZZ_CHECK(sign(compare(a, b)) == -sign(compare(b, a)), "%s and %s are not ordered both ways alike",
                 shown(a.toString()).c_str(), shown(b.toString()).c_str());
      for (const SemVer& c : versions)
        if (compare(a, b) <= 0 && compare(b, c) <= 0)
          FUZZ_CHECK(compare(a, c) <= 0, "%s <= %s <= %s, yet %s > %s", shown(a.toString()).c_str(),
                     shown(b.toString()).c_str(), shown(c.toString()).c_str(), shown(a.toString()).c_str(),
                     shown(c.toString()).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::view(data, size);
  if (!text.empty() && text.front() == '{') {
    checkManifest(text);
  } else {
    checkVersions(text);
  }
  return 0;
}
