// Unpacks a deflate stream: stored, fixed and dynamic Huffman blocks.
#include "inflate.h"

#include "app_messages.h"

// Only a build of several languages packs its texts. With one, nothing is
// compiled here: lld keeps an object's code whether or not it is called.
#if APP_MESSAGE_LANGUAGES > 1

// The longest code is 15 bits; 288 literal/length codes of which a dynamic
// block may use 286, and 30 distance codes, read as one list.
enum : unsigned {
  MaxCodeBits = 15,
  LiteralCodes = 288,
  UsableLiteralCodes = 286,
  DistanceCodes = 30
};

// broken: a bit was wanted past end; each such bit reads as 0.
struct InflateInput {
  const unsigned char* next;
  const unsigned char* end;
  unsigned bits, bitCount;
  bool broken;
};

// Holds no bit patterns: canonical codes follow from the count of each length and the symbols
// sorted by length, then by value. counts[0] holds the symbols without a code, which decoding
// passes over.
struct HuffmanCode {
  unsigned short counts[MaxCodeBits + 1];  // codes of each length
  unsigned short symbols[LiteralCodes];    // in canonical order
};

static unsigned TakeBits(InflateInput& input, unsigned count) {
  while (input.bitCount < count) {
    if (input.next == input.end) {
      input.broken = true;
    } else {
      input.bits |= static_cast<unsigned>(*input.next++) << input.bitCount;
    }
    input.bitCount += 8;
  }
  unsigned value = input.bits & ((1u << count) - 1);
  input.bits >>= count;
  input.bitCount -= count;
  return value;
}

static void BuildCode(HuffmanCode& code, const unsigned char* lengths, unsigned symbolCount) {
  unsigned short offsets[MaxCodeBits + 2];
  for (unsigned length = 0; length <= MaxCodeBits; ++length) code.counts[length] = 0;
  for (unsigned symbol = 0; symbol < symbolCount; ++symbol) ++code.counts[lengths[symbol]];
  offsets[1] = 0;
  for (unsigned length = 1; length <= MaxCodeBits; ++length)
    offsets[length + 1] = offsets[length] + code.counts[length];
  for (unsigned symbol = 0; symbol < symbolCount; ++symbol)
    if (lengths[symbol])
      code.symbols[offsets[lengths[symbol]]++] = static_cast<unsigned short>(symbol);
}

// The next symbol, or LiteralCodes for a code the table does not hold.
static unsigned DecodeSymbol(InflateInput& input, const HuffmanCode& code) {
  // first is the lowest code of the current length, index the slot of its symbol. In BuildCode's
  // example the bits 1, 1 find no code at length 1, which leaves index 1 and first 2; at length 2
  // value is 3, 3 - 2 is below 2, and symbols[1 + 1] is 3.
  int value = 0, first = 0, index = 0;
  for (unsigned length = 1; length <= MaxCodeBits; ++length) {
    value |= static_cast<int>(TakeBits(input, 1));
    int count = code.counts[length];
    if (value - count < first) return code.symbols[index + (value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return LiteralCodes;
}

static const unsigned short LengthBases[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
static const unsigned char LengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static const unsigned short DistanceBases[DistanceCodes] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const unsigned char DistanceExtraBits[DistanceCodes] = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives its code-length code's lengths.
static const unsigned char CodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};

bool Inflate(const unsigned char* packed, unsigned packedSize, unsigned char* destination,
             unsigned capacity, unsigned wanted) {
  InflateInput input = {packed, packed + packedSize, 0, 0, false};
  unsigned out = 0;
  for (;;) {
    unsigned last = TakeBits(input, 1), type = TakeBits(input, 2);
    if (input.broken) return false;
    if (type == 0) {
      // Whole bytes from here: a length and its complement, then the bytes.
      input.bits = input.bitCount = 0;
      if (input.end - input.next < 4) return false;
      unsigned length = input.next[0] | input.next[1] << 8;
      if ((length ^ (input.next[2] | input.next[3] << 8)) != 0xFFFF) return false;
      input.next += 4;
      if (length > capacity - out || length > static_cast<unsigned>(input.end - input.next))
        return false;
      while (length--) destination[out++] = *input.next++;
    } else if (type == 3) {
      return false;
    } else {
      unsigned char lengths[LiteralCodes + DistanceCodes];
      unsigned literalCount = LiteralCodes, distanceCount = DistanceCodes;
      if (type == 1) {
        for (unsigned symbol = 0; symbol < LiteralCodes + DistanceCodes; ++symbol)
          lengths[symbol] = symbol < 144            ? 8
                            : symbol < 256          ? 9
                            : symbol < 280          ? 7
                            : symbol < LiteralCodes ? 8
                                                    : 5;
      } else {
        literalCount = TakeBits(input, 5) + 257;
        distanceCount = TakeBits(input, 5) + 1;
        if (literalCount > UsableLiteralCodes || distanceCount > DistanceCodes) return false;
        unsigned lengthCodes = TakeBits(input, 4) + 4;
        unsigned char codeLengths[19] = {};
        for (unsigned index = 0; index < lengthCodes; ++index)
          codeLengths[CodeLengthOrder[index]] = static_cast<unsigned char>(TakeBits(input, 3));
        HuffmanCode lengthCode;
        BuildCode(lengthCode, codeLengths, 19);
        for (unsigned index = 0; index < literalCount + distanceCount;) {
          unsigned symbol = DecodeSymbol(input, lengthCode);
          if (input.broken) return false;
          if (symbol < 16) {
            lengths[index++] = static_cast<unsigned char>(symbol);
            continue;
          }
          unsigned char repeated = 0;
          unsigned times;
          if (symbol == 16) {
            if (index == 0) return false;
            repeated = lengths[index - 1];
            times = 3 + TakeBits(input, 2);
          } else if (symbol == 17) {
            times = 3 + TakeBits(input, 3);
          } else if (symbol == 18) {
            times = 11 + TakeBits(input, 7);
          } else {
            return false;
          }
          if (times > literalCount + distanceCount - index) return false;
          while (times--) lengths[index++] = repeated;
        }
      }
      HuffmanCode literalCode, distanceCode;
      BuildCode(literalCode, lengths, literalCount);
      BuildCode(distanceCode, lengths + literalCount, distanceCount);
      for (;;) {
        unsigned symbol = DecodeSymbol(input, literalCode);
        if (input.broken) return false;
        if (symbol < 256) {
          if (out == capacity) return false;
          destination[out++] = static_cast<unsigned char>(symbol);
        } else if (symbol == 256) {
          break;
        } else {
          symbol -= 257;
          if (symbol >= 29) return false;
          unsigned length = LengthBases[symbol] + TakeBits(input, LengthExtraBits[symbol]);
          unsigned distanceSymbol = DecodeSymbol(input, distanceCode);
          if (distanceSymbol >= DistanceCodes) return false;
          unsigned distance =
              DistanceBases[distanceSymbol] + TakeBits(input, DistanceExtraBits[distanceSymbol]);
          if (input.broken || distance > out || length > capacity - out) return false;
          while (length--) {
            destination[out] = destination[out - distance];
            ++out;
          }
        }
        if (out >= wanted) return true;
      }
    }
    if (out >= wanted) return true;
    if (last) return false;
  }
}
#endif
