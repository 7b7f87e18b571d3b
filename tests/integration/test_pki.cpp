#include "tests/integration/test_pki.h"

#include <cstdlib>
#include <fstream>

#include "tests/support/child_process.h"

namespace zelko {

namespace {

// EC keys: fast to make, and every server here takes them.
constexpr const char* kScript = R"(set -e
key() { openssl ecparam -name prime256v1 -genkey -noout -out "$1" 2>/dev/null; }
cat > ca.cnf <<'CNF'
[ca]
default_ca = test
[test]
dir = .
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = any
copy_extensions = copy
unique_subject = no
[any]
commonName = supplied
[server]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
[client]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = clientAuth
CNF
mkdir -p issued; : > index.txt; echo 1000 > serial
key ca.key
openssl req -x509 -new -key ca.key -sha256 -days 30 -subj "/CN=Zelko Test CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=keyCertSign,cRLSign -out ca.pem
# NAME SUBJECT-ALT-NAMES START END (dates as openssl ca takes them; empty: now, 30 days)
issue() {
  key "$1.key"
  openssl req -new -key "$1.key" -subj "/CN=$5" -addext "subjectAltName=$2" -out "$1.csr"
  dates="-days 30"
  [ -n "$3" ] && dates="-startdate $3 -enddate $4"
  openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -extensions "$6" $dates \
    -notext -in "$1.csr" -out "$1.pem" 2>/dev/null
}
issue good "DNS:localhost,IP:127.0.0.1" "" "" localhost server
issue expired "DNS:localhost,IP:127.0.0.1" 20200101000000Z 20200201000000Z localhost server
issue notyet "DNS:localhost,IP:127.0.0.1" 20990101000000Z 20990201000000Z localhost server
issue otherhost "DNS:other.example,DNS:www.other.example" "" "" other.example server
issue clientcert "DNS:alice" "" "" alice client
cat clientcert.pem clientcert.key > client.pem
# A certificate for localhost from an authority nobody trusts.
key stranger-ca.key
openssl req -x509 -new -key stranger-ca.key -sha256 -days 30 -subj "/CN=Stranger CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=keyCertSign -out stranger-ca.pem
key stranger.key
openssl req -new -key stranger.key -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -out stranger.csr
openssl x509 -req -in stranger.csr -CA stranger-ca.pem -CAkey stranger-ca.key -CAcreateserial \
  -copy_extensions copy -days 30 -out stranger.pem 2>/dev/null
key selfsigned.key
openssl req -x509 -new -key selfsigned.key -sha256 -days 30 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -out selfsigned.pem
echo made
)";

}  // namespace

TestPki::TestPki(std::string directory) : directory_(std::move(directory)) {
  {
    std::ofstream script(File("make-pki.sh"));
    script << kScript;
  }
  const std::string output =
      RunCommand("cd '" + directory_ + "' && sh make-pki.sh 2>&1 | tail -n 5");
  if (output != "made") problem_ = "cannot make the test certificates: " + output;
}

std::string TestPki::KeyOf(const std::string& certificate) const {
  if (certificate == Client()) return certificate;
  return certificate.substr(0, certificate.size() - 4) + ".key";
}

std::string TestPki::Fingerprint(const std::string& certificate) const {
  std::string out =
      RunCommand("openssl x509 -in '" + certificate + "' -noout -fingerprint -sha256 2>/dev/null");
  const std::size_t equals = out.find('=');
  std::string hex;
  for (std::size_t i = equals == std::string::npos ? out.size() : equals + 1; i < out.size(); ++i) {
    const char c = out[i];
    if (c == ':') continue;
    hex += c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return hex;
}

void TestPki::TrustCa() const {
  ::setenv("SSL_CERT_FILE", Ca().c_str(), 1);
  ::unsetenv("SSL_CERT_DIR");
}

}  // namespace zelko
