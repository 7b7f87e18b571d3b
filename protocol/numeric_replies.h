// The handlers of the server's numeric replies, one per row of the line
// table (protocol/line_table.cpp); the wire form of each is in the comment
// above its definition.
#pragma once

#include "protocol/interpretation.h"

namespace zelko {

void HandleWelcome(Interpretation& it);        // 001
void HandleFeatures(Interpretation& it);       // 005
void HandleUserMode(Interpretation& it);       // 221
void HandleAway(Interpretation& it);           // 301
void HandleWhoisUser(Interpretation& it);      // 311
void HandleWhoisServer(Interpretation& it);    // 312
void HandleWhoisOperator(Interpretation& it);  // 313
void HandleWhowasUser(Interpretation& it);     // 314
void HandleEndOfWho(Interpretation& it);       // 315
void HandleWhoisIdle(Interpretation& it);      // 317
// 004, 318, 321, 365, 406: nothing is shown.
void HandleSilent(Interpretation& it);
void HandleWhoisChannels(Interpretation& it);   // 319
void HandleListEntry(Interpretation& it);       // 322
void HandleEndOfList(Interpretation& it);       // 323
void HandleChannelMode(Interpretation& it);     // 324
void HandleChannelCreated(Interpretation& it);  // 329
void HandleTopicReply(Interpretation& it);      // 332
void HandleTopicSetter(Interpretation& it);     // 333
void HandleWhoReply(Interpretation& it);        // 352
void HandleNamesReply(Interpretation& it);      // 353
void HandleLinks(Interpretation& it);           // 364
void HandleEndOfNames(Interpretation& it);      // 366
void HandleEndOfWhowas(Interpretation& it);     // 369
void HandleNoSuchNick(Interpretation& it);      // 401
void HandleNoSuchServer(Interpretation& it);    // 402
void HandleNoSuchChannel(Interpretation& it);   // 403
void HandleNoTextToSend(Interpretation& it);    // 412
void HandleNickInUse(Interpretation& it);       // 433

}  // namespace zelko
