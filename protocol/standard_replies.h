// FAIL, WARN and NOTE: a server's word on a command, in words. Handlers of
// rows of the line table (protocol/line_table.cpp).
//
//   FAIL CHATHISTORY MESSAGE_ERROR #a :Messages could not be retrieved
//   -> "[SERVER] Failed (CHATHISTORY): Messages could not be retrieved"
//
// A context parameter that names an open window takes the line there (the
// window the command came from); else it goes to the server window.
#pragma once

#include "protocol/interpretation.h"

namespace zelko {

void HandleFail(Interpretation& it);  // FAIL
void HandleWarn(Interpretation& it);  // WARN
void HandleNote(Interpretation& it);  // NOTE

}  // namespace zelko
