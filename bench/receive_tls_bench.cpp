// A 100,000-line channel burst over TLS against the same burst over plain
// TCP, in turns within one run: each iteration drains both (as the receive
// benchmark does: the real receive loop, ticks of 10 ms, from the burst's
// first byte to the PONG) and the counters give both rates and the TLS rate
// as a share of the plain one. The server end speaks TLS with OpenSSL and a
// certificate of a test authority the client trusts (SSL_CERT_FILE).
#include <benchmark/benchmark.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/burst_drain.h"
#include "platform/signals.h"
#include "tests/integration/test_pki.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

constexpr int kLines = 100'000;

// The server's TLS end of an accepted socket.
class TlsPeer final : public bench::Peer {
 public:
  TlsPeer(int fd, SSL_CTX* context) : Peer(fd), ssl_(SSL_new(context)) {
    ok_ = ssl_ && SSL_set_fd(ssl_, fd) == 1 && SSL_accept(ssl_) == 1;
  }
  ~TlsPeer() override {
    if (ssl_ && ok_) SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  bool Ok() const { return ok_; }

 private:
  ssize_t WriteSome(std::string_view bytes) override {
    std::size_t written = 0;
    return SSL_write_ex(ssl_, bytes.data(), bytes.size(), &written) == 1
               ? static_cast<ssize_t>(written)
               : -1;
  }
  ssize_t ReadSome(char* block, std::size_t size) override {
    std::size_t read = 0;
    return SSL_read_ex(ssl_, block, size, &read) == 1 ? static_cast<ssize_t>(read) : -1;
  }

  SSL* ssl_;
  bool ok_ = false;
};

// The test authority and a server context with its certificate for 127.0.0.1.
struct TlsServerSide {
  TlsServerSide() : pki(folder.path), context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free) {
    if (!pki.Made() || !context) return;
    pki.TrustCa();
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    ready = SSL_CTX_use_certificate_chain_file(context.get(), pki.Good().c_str()) == 1 &&
            SSL_CTX_use_PrivateKey_file(context.get(), pki.KeyOf(pki.Good()).c_str(),
                                        SSL_FILETYPE_PEM) == 1;
  }
  bench::PeerMaker Maker() {
    return [ctx = context.get()](int fd) -> std::unique_ptr<bench::Peer> {
      auto peer = std::make_unique<TlsPeer>(fd, ctx);
      if (!peer->Ok()) return nullptr;
      return peer;
    };
  }

  TempDir folder{"zelko-tls-bench"};
  TestPki pki;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context;
  bool ready = false;
};

void BM_ChannelMessageBurstTlsAgainstPlain(benchmark::State& state) {
  static const std::string burst = bench::ChannelMessageBurst(kLines);
  IgnoreSigpipe();
  TlsServerSide tls;
  if (!tls.ready) {
    state.SkipWithError("the test certificates could not be made");
    return;
  }
  double plainSeconds = 0, tlsSeconds = 0;
  for (auto _ : state) {
    const double plain = bench::DrainOnce(burst, bench::PlainPeer, false);
    const double secure = bench::DrainOnce(burst, tls.Maker(), true);
    if (plain <= 0 || secure <= 0) {
      state.SkipWithError("a burst did not reach its end");
      return;
    }
    plainSeconds += plain;
    tlsSeconds += secure;
    state.SetIterationTime(secure);
  }
  const double lines = static_cast<double>(kLines) * static_cast<double>(state.iterations());
  state.counters["plain_lines_per_second"] = lines / plainSeconds;
  state.counters["tls_lines_per_second"] = lines / tlsSeconds;
  state.counters["tls_percent_of_plain"] = 100.0 * plainSeconds / tlsSeconds;
}

BENCHMARK(BM_ChannelMessageBurstTlsAgainstPlain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
