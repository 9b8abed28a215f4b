// Unpacks a deflate stream (RFC 1951, no zlib or gzip wrapper): the build's
// texts of many languages are packed so.
#pragma once

// Unpacks packed, packedSize bytes, into destination, which holds capacity
// bytes; stops once wanted bytes are out. False when the stream is broken
// (it ends before wanted, a block of a type or code it cannot hold, a match
// before the start) or what it holds up to wanted does not fit capacity:
// then destination holds nothing whole. Nothing past packedSize is read.
bool Inflate(const unsigned char* packed, unsigned packedSize, unsigned char* destination,
             unsigned capacity, unsigned wanted);
