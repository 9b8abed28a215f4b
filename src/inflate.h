// Unpacks a deflate stream (RFC 1951, no zlib or gzip wrapper): the build's
// texts of many languages are packed so.
#pragma once

// Unpacks packed into destination, which holds capacity bytes; stops once
// wanted bytes are out. False when the stream is broken or what it holds up
// to wanted does not fit capacity: then destination holds nothing whole.
bool Inflate(const unsigned char* packed, unsigned char* destination, unsigned capacity,
             unsigned wanted);
