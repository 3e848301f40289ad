#pragma once
// Opening an address with the user's default handler, under the layer's own
// name on every system, so the program never reaches the shell's functions
// by accident. Only web addresses are handed over, judged by their parsed
// scheme alone: http, https, ftp and mailto, and text starting with "www."
// taken as http://. Everything else (a local path, file:, a program name,
// javascript:, an empty text) is refused exactly like a failed open: false
// and nothing started. The rule and the exact form handed over are
// platform/web_address.h, the same for every backend. The address reaches the handler as one argument,
// never through a command shell.

#include "platform/types.h"

// True when `address` was handed to its handler; `owner` is the window the
// request comes from (may be null).
bool OpenWebAddress(HWND owner, const char* address);
