// What every reader of documents over expat shares, XelUtils' SAX layer and the host's model
// reader alike: one parser created and freed the same way, the same limits on entities, and the
// document's own bytes back from expat's text.
//
// Documents are read as ISO-8859-1 whatever they declare, so that any byte 0x20-0xFF in a name
// or value comes back unchanged, UTF-8 or not.
#pragma once

#include <climits>
#include <cstddef>
#include <new>
#include <string>

// The amplification limits are declared only when the library has DTD support, which every
// expat build this library links against carries by default.
#if !defined(XML_DTD)
#define XML_DTD
#endif
#include <expat.h>

#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
#define XEL_HAS_AMPLIFICATION_LIMITS 1
#else
#define XEL_HAS_AMPLIFICATION_LIMITS 0
#endif

namespace FI::detail {

/// Entity expansion may make the output at most this many times the input, once the output
/// passes the threshold; beyond that the parse fails.
constexpr float kMaxAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 8ull << 20;

/// An expat parser for a document read as ISO-8859-1, freed on every way out.
class ExpatParser {
 public:
  /// Throws std::bad_alloc when expat cannot make one. Without expat's amplification limits
  /// (releases before 2.4), refuseEntities is called for every entity declaration instead.
  explicit ExpatParser(XML_EntityDeclHandler refuseEntities)
      : parser_(XML_ParserCreate("ISO-8859-1")) {
    if (parser_ == nullptr) throw std::bad_alloc();
    // No external entity handler: external entities and the external DTD are never read.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
#if XEL_HAS_AMPLIFICATION_LIMITS
    (void)refuseEntities;
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser_, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser_, kAmplificationThreshold);
#else
    XML_SetEntityDeclHandler(parser_, refuseEntities);
#endif
  }
  ~ExpatParser() { XML_ParserFree(parser_); }
  ExpatParser(const ExpatParser&) = delete;
  ExpatParser& operator=(const ExpatParser&) = delete;

  XML_Parser get() const { return parser_; }

 private:
  XML_Parser parser_;
};

/// expat's line and column numbers as an int, the largest int for those beyond.
inline int ClampLine(XML_Size v) {
  return v > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

/// Makes room for extra more elements, growing geometrically so that repeated calls stay
/// linear (the readers' lists of element handlers grow with it).
template <class Vector>
void ReserveMore(Vector& v, std::size_t extra) {
  if (v.capacity() - v.size() >= extra) return;
  const std::size_t doubled = v.capacity() * 2;
  v.reserve(doubled > v.size() + extra ? doubled : v.size() + extra);
}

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

}  // namespace FI::detail
