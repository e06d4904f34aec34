// The reference parse: expat driven directly, its UTF-8 output turned back into document bytes.
#include "PlainExpat.h"

#include <climits>
#include <cstring>

#if !defined(XML_DTD)
#define XML_DTD
#endif
#include <expat.h>

namespace conformance {
namespace {

// expat reports text read as ISO-8859-1 in UTF-8: every code point up to 0xFF is one document
// byte; a larger one can only come from a character reference and keeps its UTF-8 bytes.
std::string DocumentBytes(const char* s, std::size_t n) {
  // The lead byte picks the sequence length and only two-byte sequences are decoded: C3 A9 gives
  // (0x03 << 6) | 0x29 = 0xE9, emitted as the one byte E9, while longer sequences and two-byte
  // ones above 0xFF are copied unchanged.
  std::string out;
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // A sequence cut off at the end of the input is copied as far as it goes instead of reading
    // past n.
    if (length > n - i) length = n - i;
    if (length == 2) {
      const unsigned codePoint =
          ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      if (codePoint <= 0xFF) {
        out.push_back(static_cast<char>(codePoint));
        i += 2;
        continue;
      }
    }
    out.append(s + i, length);
    i += length;
  }
  return out;
}

std::string DocumentBytes(const char* s) { return DocumentBytes(s, std::strlen(s)); }

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
  std::vector<std::pair<std::string, std::string>> attributes;
  for (const XML_Char** a = atts; a[0] != nullptr; a += 2) {
    attributes.emplace_back(DocumentBytes(a[0]), DocumentBytes(a[1]));
  }
  AppendStart(*static_cast<EventList*>(data), DocumentBytes(name), attributes);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  AppendEnd(*static_cast<EventList*>(data), DocumentBytes(name));
}

void XMLCALL OnText(void* data, const XML_Char* s, int length) {
  AppendText(*static_cast<EventList*>(data), DocumentBytes(s, static_cast<std::size_t>(length)));
}

}  // namespace

void AppendStart(EventList& events, const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& attributes) {
  std::string event = "+" + name;
  for (const auto& [attribute, value] : attributes) event += " " + attribute + "=" + value;
  events.push_back(std::move(event));
}

void AppendText(EventList& events, const std::string& text) {
  // Empty pieces are dropped and adjacent pieces joined, so the list does not depend on how expat
  // splits character data.
  if (text.empty()) return;
  // back()[0] is always readable here, since every event is built with a leading '+', '-' or '#'.
  if (!events.empty() && events.back()[0] == '#') {
    events.back() += text;
  } else {
    events.push_back("#" + text);
  }
}

void AppendEnd(EventList& events, const std::string& name) { events.push_back("-" + name); }

PlainOutcome ParseWithPlainExpat(const std::string& bytes) {
  const char* text = bytes.data();
  std::size_t length = bytes.size();
  // With ISO-8859-1 forced, a UTF-8 byte-order mark would otherwise be read as three characters
  // before the document element.
  if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    length -= 3;
  }
  PlainOutcome outcome;
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  XML_SetUserData(parser, &outcome.events);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  // Parameter entities are never parsed, so no external DTD subset is loaded.
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
  // These amplification settings exist only from expat 2.4 on; the threshold 8ull << 20 is 8388608
  // bytes.
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, 8ull << 20);
#endif
  outcome.accepted = XML_Parse(parser, text, static_cast<int>(length), 1) == XML_STATUS_OK;
  if (!outcome.accepted) {
    const XML_Size line = XML_GetCurrentLineNumber(parser);
    // XML_Size is unsigned and may be wider than int, so the line is clamped to INT_MAX.
    outcome.errorLine = line > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(line);
  }
  XML_ParserFree(parser);
  return outcome;
}

}  // namespace conformance
