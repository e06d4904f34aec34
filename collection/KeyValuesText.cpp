// The text form of a node's key values inside a backup document.
#include "collection/KeyValuesText.h"

namespace fi::core {

namespace {

constexpr char kSeparator = ',';
constexpr char kNull = '~';

bool NeedsEscape(unsigned char byte) {
  if (byte < 0x20 || byte >= 0x7F) return true;
  switch (byte) {
    case '%':
    case kSeparator:
    case kNull:
    case '"':
    case '\'':
    case '&':
    case '<':
    case '>':
      return true;
    default:
      return false;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One value's text (from begin to end) as written by AppendKeyValues.
FIAttribute ReadOne(const char* begin, const char* end) {
  // Only a value that is exactly one '~' is null, because AppendKeyValues writes a text "~" as
  // "%7E".
  if (end - begin == 1 && *begin == kNull) return FIAttribute();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(end - begin));
  for (const char* p = begin; p != end; ++p) {
    // The length check keeps both hex digits inside this value's span, so a '%' near the end or
    // just before a separator stands for itself.
    if (*p == '%' && end - p >= 3) {
      const int high = HexDigit(p[1]);
      const int low = HexDigit(p[2]);
      if (high >= 0 && low >= 0) {
        // For example, "%2C" gives 2 * 16 + 12 = 44, the ',' byte, and the two digits are skipped.
        bytes += static_cast<char>(high * 16 + low);
        p += 2;
        continue;
      }
    }
    bytes += *p;
  }
  return FIAttribute(bytes);
}

}  // namespace

void AppendKeyValues(const std::vector<FIAttribute>& values, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A separator goes between values, never before the first one.
  bool first = true;
  for (const FIAttribute& value : values) {
    if (!first) out += kSeparator;
    first = false;
    if (value.IsNull()) {
      out += kNull;
      continue;
    }
    // The text form with its length: a text value may hold NUL bytes.
    const char* text = value.c_str();
    const int length = value.stvallen();
    for (int i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (NeedsEscape(byte)) {
        out += '%';
        // The high nibble comes first, then the low one, so byte 0xE9 becomes "%E9".
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
      } else {
        out += static_cast<char>(byte);
      }
    }
  }
}

std::vector<FIAttribute> ReadKeyValues(const char* text) {
  std::vector<FIAttribute> values;
  const char* begin = text;
  // There is no loop condition; the terminating NUL ends the last value. So "" gives one empty
  // value, and "a," gives "a" and "".
  for (const char* p = text;; ++p) {
    if (*p == kSeparator || *p == '\0') {
      values.push_back(ReadOne(begin, p));
      if (*p == '\0') break;
      begin = p + 1;
    }
  }
  return values;
}

}  // namespace fi::core
