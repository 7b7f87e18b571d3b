// The registration machine (protocol/registration.h) in the client: the
// settings and options become its configuration, its lines are shown in the
// server window, a server's TLS policy is followed or kept, and a nick the
// person must choose is asked for with the personal-data dialog.
#pragma once

#include "core/core_context.h"
#include "protocol/line_table.h"
#include "protocol/server_line.h"

namespace zelko {

// On the connection just opened: CAP LS, PASS, NICK, USER, with the
// person's chosen nick.
void BeginRegistration(CoreContext& context);
// ownNick, or the nick the person chose when nick recovery registered
// ownNick in its place (it is saved, and asked for first on the next
// connection).
std::string ChosenNick(const CoreContext& context);
// A received line, its tags already taken off, before the interpreter sees
// it; `row` is the line table's row of its command word (FindLineRow), or
// nullptr. True when it was registration's own (CAP, AUTHENTICATE, the SASL
// numerics, TAGMSG; before the welcome the nick and password refusals).
bool TakeRegistrationLine(CoreContext& context, const ReceiveBuffer& line, const LineRow* row);
// Every tick: the time-outs of the negotiation and SASL, then the nick choice
// that the server's refusals asked for.
void RegistrationTick(CoreContext& context);

// The connection is about to close: over TLS, the host's kept policy runs
// its whole duration again from now (and ZELKO.CFG keeps the new expiry).
// Whatever ends a connection calls it first.
void RenewPolicyAtEnd(CoreContext& context);

// multi-prefix gives every prefix a member has ("@+bob"); the name list keeps
// what it would have without (the highest, "@bob").
std::string HighestPrefixOnly(std::string_view name);

}  // namespace zelko
