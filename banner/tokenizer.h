#pragma once
// c_StringTokenizer: splits a string at one delimiter byte into an ordered
// list of tokens, all the work done by the constructor. Empty fields survive
// as empty tokens. With the trim flag the source itself loses its whitespace
// at both ends (the caller's string changes) and every token its spaces
// (byte 32 only; a tab next to an inner delimiter stays).

#include "platform/carray.h"
#include "platform/cstring.h"

class c_StringTokenizer
{
public:
    c_StringTokenizer(CString& source, char delimiter, bool trim, bool collapse);
    virtual ~c_StringTokenizer() = default;

    CArray<CString, CString> m_aTokens;
};
