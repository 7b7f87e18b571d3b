// Any CTCP request text as a DCC offer, and any offered name as a saved
// file's name. An accepted request says nothing a refused one would (a
// privileged port, port 0 without a token, an absurd size), carries an
// address this client can write back, and what is built from it reads back
// the same with no byte that could end a protocol line or a CTCP message.
// The saved name never leaves the download folder, hides, passes for an
// option or carries a control byte, and a second cleaning changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/dcc_file_name.h"
#include "protocol/dcc_offer.h"
#include "protocol/utf8.h"
#include "tests/fuzz/require.h"

namespace {

using namespace zelko;

void CheckSavedName(std::string_view offered) {
  const std::string saved = SafeDownloadName(offered);
  Require(!saved.empty());
  Require(saved.size() <= kMaxDownloadName);
  Require(saved.find_first_of("/\\") == std::string::npos);
  Require(saved.front() != '.' && saved.front() != '-' && saved.front() != ' ');
  Require(saved.back() != ' ');
  for (char c : saved) {
    const auto b = static_cast<unsigned char>(c);
    Require(b >= 32 && b != 127);
  }
  if (IsValidUtf8(offered)) Require(IsValidUtf8(saved));
  Require(SafeDownloadName(saved) == saved);
  const std::string numbered = NumberedName(saved, 12);
  Require(numbered.size() <= kMaxDownloadName);
  Require(numbered != saved);
  Require(SafeDownloadName(numbered) == numbered);
}

// What a name becomes on the wire: control bytes and quotes replaced.
std::string WireName(std::string_view name) {
  std::string clean;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    clean += b < 32 || b == 127 || c == '"' ? '_' : c;
  }
  return clean.empty() ? "file" : clean;
}

std::string Rebuild(const DccRequest& r) {
  switch (r.verb) {
    case DccVerb::Chat: return BuildDccChat(DccWireAddress(r.address), r.port, r.token);
    case DccVerb::Send:
      return BuildDccSend(r.fileName, DccWireAddress(r.address), r.port, r.size, r.token);
    case DccVerb::Resume:
    case DccVerb::Accept: return BuildDccResume(r.verb, r.fileName, r.port, r.position, r.token);
  }
  return {};
}

void CheckAccepted(const DccRequest& r) {
  const bool connectable = r.verb == DccVerb::Chat || r.verb == DccVerb::Send;
  Require(r.port != 0 || !r.token.empty());
  if (connectable) {
    Require(r.port == 0 || r.port >= 1024);
    Require(!DccWireAddress(r.address).empty());
  }
  Require(r.size <= kMaxDccFileSize && r.position <= kMaxDccFileSize);
  Require(r.token.size() <= kMaxDccToken);

  const std::string built = Rebuild(r);
  Require(built.find_first_of(std::string_view("\0\r\n\x01", 4)) == std::string::npos);
  const DccParse back = ParseDccRequest(built);
  Require(back.refusal == DccRefusal::None && back.request.has_value());
  const DccRequest& again = *back.request;
  Require(again.verb == r.verb && again.port == r.port && again.token == r.token);
  Require(again.size == r.size && again.position == r.position);
  Require(DccWireAddress(again.address) == DccWireAddress(r.address));
  if (r.verb != DccVerb::Chat) Require(again.fileName == WireName(r.fileName));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const DccParse parse = ParseDccRequest(request);
  Require(parse.request.has_value() == (parse.refusal == DccRefusal::None));
  Require(parse.refusal == DccRefusal::None || !DccRefusalText(parse.refusal).empty());
  // The interpreter hands the DCC layer what IsDccRequest takes (a request
  // the parser would read past leading spaces stays an ordinary CTCP one).
  if (parse.refusal != DccRefusal::NotDcc && request.front() != ' ') {
    Require(IsDccRequest(request));
  }
  if (parse.request) {
    CheckAccepted(*parse.request);
    CheckSavedName(parse.request->fileName);
  }
  CheckSavedName(request);
  return 0;
}
