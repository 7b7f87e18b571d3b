// An in-memory stand-in for the server's end of the connection, for unit
// tests of the connection layer: the test fills what the client will read,
// limits what it may write, and inspects what it wrote.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/transport.h"

namespace zelko {

struct MemoryPeer {
  std::deque<std::string> incoming;  // read in order, a block at most per Read
  bool closed = false;               // once `incoming` is empty, Read says Closed
  bool failRead = false;             // Read says Failed
  bool failWrite = false;            // Write says the connection is broken
  std::size_t room = std::numeric_limits<std::size_t>::max();  // bytes Write may still take
  std::string written;                                         // everything the client wrote
  int writeCalls = 0;
  bool destroyed = false;  // the client dropped the transport (closed its socket)

  // `written` split after each "\r\n" (an unfinished line last, as it is).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < written.size()) {
      std::size_t end = written.find("\r\n", start);
      end = end == std::string::npos ? written.size() : end + 2;
      lines.push_back(written.substr(start, end - start));
      start = end;
    }
    return lines;
  }
};

class MemoryTransport final : public Transport {
 public:
  explicit MemoryTransport(std::shared_ptr<MemoryPeer> peer) : peer_(std::move(peer)) {}
  ~MemoryTransport() override { peer_->destroyed = true; }

  ReadResult Read(char* buffer, std::size_t capacity) override {
    if (peer_->failRead) return {ReadStatus::Failed, 0};
    if (peer_->incoming.empty()) {
      return {peer_->closed ? ReadStatus::Closed : ReadStatus::WouldBlock, 0};
    }
    std::string& block = peer_->incoming.front();
    const std::size_t n = std::min(capacity, block.size());
    block.copy(buffer, n);
    block.erase(0, n);
    if (block.empty()) peer_->incoming.pop_front();
    return {ReadStatus::Data, n};
  }

  WriteResult Write(std::string_view bytes) override {
    ++peer_->writeCalls;
    if (peer_->failWrite) return {true, 0};
    const std::size_t n = std::min(peer_->room, bytes.size());
    peer_->written.append(bytes.substr(0, n));
    peer_->room -= n;
    return {false, n};
  }

 private:
  std::shared_ptr<MemoryPeer> peer_;
};

// An attempt that stays under way for a number of polls, then ends as the
// attempt it holds.
class HeldAttempt final : public ConnectAttempt {
 public:
  HeldAttempt(std::unique_ptr<ConnectAttempt> held, int polls)
      : held_(std::move(held)), polls_(polls) {}
  State Poll() override { return polls_-- > 0 ? State::Working : held_->Poll(); }
  std::unique_ptr<Transport> TakeStream() override { return held_->TakeStream(); }
  const ConnectFailure& Failure() const override { return held_->Failure(); }

 private:
  std::unique_ptr<ConnectAttempt> held_;
  int polls_;
};

// Hands out a fresh peer per attempt, or the error the test put first in
// `failures`; records every attempt. With `heldPolls` an attempt stays under
// way for that many polls first, as one on the network does.
class MemoryConnector final : public Connector {
 public:
  std::unique_ptr<ConnectAttempt> Start(const ConnectRequest& request) override {
    std::unique_ptr<ConnectAttempt> ended = Connector::Start(request);
    if (heldPolls == 0) return ended;
    return std::make_unique<HeldAttempt>(std::move(ended), heldPolls);
  }
  std::unique_ptr<Transport> Connect(const ConnectRequest& request,
                                     ConnectFailure& failure) override {
    attempts.emplace_back(request.host, request.port);
    requests.push_back(request);
    if (!failures.empty()) {
      failure = failures.front();
      failures.pop_front();
      return nullptr;
    }
    failure = {};
    peers.push_back(std::make_shared<MemoryPeer>());
    return std::make_unique<MemoryTransport>(peers.back());
  }
  std::shared_ptr<MemoryPeer> Last() const { return peers.empty() ? nullptr : peers.back(); }

  std::deque<ConnectFailure> failures;
  std::vector<std::pair<std::string, std::uint16_t>> attempts;
  std::vector<ConnectRequest> requests;  // every attempt as asked
  std::vector<std::shared_ptr<MemoryPeer>> peers;
  int heldPolls = 0;
};

}  // namespace zelko
