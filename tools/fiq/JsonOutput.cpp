// Writing nodes as JSON lines, with escaping that keeps any byte string valid JSON.
#include "JsonOutput.h"

#include <cmath>
#include <cstdio>

#include "NodeText.h"

namespace fiq {
namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes there do not form
// one (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned long code = 0;
  unsigned long minimum = 0;
  // Leads C0 and C1 are left out because every two-byte form they start is overlong, and F5 to FF
  // would go past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of text is invalid.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 decodes to 0xD800, a
  // surrogate; both give 0.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendEscape(std::string& out, unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
  out += buffer;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      AppendEscape(out, c);
    } else if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        // Only the lead byte is escaped; the bytes after it are looked at again on later passes,
        // each escaped alone when invalid.
        AppendEscape(out, c);  // a stray byte, read as Latin-1
        ++i;
        continue;
      }
      out.append(text, i, length);
      i += length;
      continue;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
}

void AppendJsonValue(std::string& out, const FIAttribute& value) {
  switch (value.GetType()) {
    case FIAttribute::FT_NULL:
      out += "null";
      return;
    case FIAttribute::FT_INT:
      out += std::to_string(value.ival());
      return;
    case FIAttribute::FT_REAL:
      // JSON has no NaN or infinity, so these fall through and are written as text strings; finite
      // reals keep the attribute's own c_str text.
      if (std::isfinite(value.dval())) {
        out += value.c_str();
        return;
      }
      break;
    default:
      break;
  }
  AppendJsonString(out, TextOf(value));
}

std::string NodeJsonLine(FIIterator& at, const FIAttribute& argument) {
  std::string line = "{\"path\":";
  AppendJsonString(line, PathOf(at));
  line += ",\"name\":";
  AppendJsonString(line, NameOf(at));
  line += ",\"key\":";
  const std::string key = KeyOf(at);
  // An empty key is written as null, so an empty key and no key look the same.
  if (key.empty()) {
    line += "null";
  } else {
    AppendJsonString(line, key);
  }
  line += ",\"attributes\":{";
  bool first = true;
  for (const NamedValue& attribute : AttributesOf(at)) {
    if (!first) line += ',';
    first = false;
    AppendJsonString(line, attribute.name);
    line += ':';
    AppendJsonValue(line, attribute.value);
  }
  line += '}';
  // value starts default-constructed, and whatever GetAttribute leaves in it is written through
  // AppendJsonValue.
  if (!argument.IsNull()) {
    FIAttribute value;
    at.GetAttribute(argument, value);
    line += ",\"argument\":";
    AppendJsonString(line, TextOf(argument));
    line += ",\"value\":";
    AppendJsonValue(line, value);
  }
  line += "}\n";
  return line;
}

}  // namespace fiq
