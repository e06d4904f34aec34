// The document's own bytes from expat's text: documents are read as ISO-8859-1 whatever they
// declare, so that any byte 0x20-0xFF in a name or value comes back unchanged, UTF-8 or not.
#pragma once

#include <cstddef>
#include <string>

namespace FIHost::detail {

inline bool IsAscii(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

/// Appends expat's UTF-8 for text read as ISO-8859-1 as the document's bytes. Code points above
/// 0xFF can only come from character references; they keep their UTF-8 bytes.
inline void AppendDocumentBytes(const char* s, std::size_t n, std::string& out) {
  if (IsAscii(s, n)) {
    out.append(s, n);
    return;
  }
  out.reserve(out.size() + n);
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < n) {
      const auto next = static_cast<unsigned char>(s[i + 1]);
      out.push_back(static_cast<char>(((c & 0x03u) << 6) | (next & 0x3Fu)));
      i += 2;
    } else {
      std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (length > n - i) length = n - i;
      out.append(s + i, length);
      i += length;
    }
  }
}

}  // namespace FIHost::detail
