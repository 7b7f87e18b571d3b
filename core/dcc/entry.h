// One DCC Chat or file transfer, from the offer to its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/dcc/chat_stream.h"
#include "core/dcc/peer_connector.h"
#include "core/dcc/transfer_stream.h"
#include "platform/clock.h"
#include "platform/file_stream.h"

namespace zelko {

enum class DccKind { Chat, Send, Get };  // Send: a file to the peer; Get: from it

enum class DccPhase {
  Offered,     // the peer's offer, waiting for the user
  Waiting,     // this side's offer (or answer), waiting for the peer
  Resuming,    // asked the sender to resume, waiting for its ACCEPT
  Connecting,  // connecting to the peer
  Running,     // connected: chatting or moving bytes
  Done,
  Failed,  // ended before its end (closed, refused, timed out, broken)
};

struct DccEntry {
  int id = 0;
  DccKind kind = DccKind::Chat;
  DccPhase phase = DccPhase::Offered;
  std::string nick;
  std::string fileName;             // as the offer names it
  std::string path;                 // the local file
  std::string address;              // the peer's, as offered
  std::uint16_t port = 0;           // the peer's offered port, or this side's listening one
  std::string token;                // of a passive offer
  bool passive = false;             // the receiver listens
  std::uint64_t size = 0;           // offered file size
  std::uint64_t start = 0;          // where the transfer began in the file (resume)
  Clock::TimePoint since{};         // when the phase began
  Clock::TimePoint runningSince{};  // when bytes began to move
  Clock::TimePoint endedAt{};
  std::uint64_t endedAtPosition = 0;
  std::string outcome;  // how it ended, for the list

  DccPeerConnector connector;
  std::unique_ptr<FileReader> reader;  // Send: open from the offer on
  std::unique_ptr<FileWriter> writer;  // Get: open from the accept on
  std::unique_ptr<DccChatStream> chat;
  std::unique_ptr<DccSender> sender;
  std::unique_ptr<DccReceiver> receiver;

  bool Finished() const { return phase == DccPhase::Done || phase == DccPhase::Failed; }
  // The file position reached: bytes of the file that are at the receiver.
  std::uint64_t Position() const {
    if (sender) return sender->Acknowledged();
    if (receiver) return receiver->Received();
    return Finished() ? endedAtPosition : start;
  }
  // A Send's bytes of the file the socket has taken, acknowledged or not.
  std::uint64_t Sent() const { return sender ? sender->Sent() : Position(); }
  // When bytes last moved while running.
  Clock::TimePoint MovedAt() const {
    if (sender) return sender->MovedAt();
    if (receiver) return receiver->MovedAt();
    return since;
  }
};

}  // namespace zelko
