// Converting names between the document's encoding and the terminal's with the C library's
// iconv.
#include "TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace fiq {
namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Spellings of one encoding that iconv knows under several names.
std::string Canonical(const std::string& name) {
  const std::string upper = Upper(name);
  if (upper == "UTF8") return "UTF-8";
  if (upper == "LATIN1" || upper == "ISO8859-1" || upper == "ISO_8859-1") return "ISO-8859-1";
  return upper;
}

bool IsAscii(const std::string& name) {
  return name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII" || name.empty();
}

// Runs one conversion over text. A sequence the target cannot carry, or input that is not a
// character, stops it when strict; otherwise it is written as '?' and the input byte skipped.
bool Convert(void* handle, const std::string& text, bool strict, std::string& out) {
  auto* converter = static_cast<iconv_t>(handle);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  std::string result;
  std::string input = text;
  char* in = input.empty() ? nullptr : &input[0];
  std::size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    result.append(buffer, static_cast<std::size_t>(outPointer - buffer));
    if (done != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (strict) return false;
    result += '?';
    ++in;
    --inLeft;
  }
  out.swap(result);
  return true;
}

}  // namespace

std::string DeclaredEncoding(const std::string& text) {
  const std::size_t limit = std::min<std::size_t>(text.size(), 1024);
  const std::string head = text.substr(0, limit);
  const std::size_t start = head.find("<?xml");
  const std::size_t end = head.find("?>");
  if (start != 0 && !(start == 3 && head.compare(0, 3, "\xEF\xBB\xBF") == 0)) return "UTF-8";
  if (end == std::string::npos) return "UTF-8";
  const std::string declaration = head.substr(start, end - start);
  const std::size_t key = declaration.find("encoding");
  if (key == std::string::npos) return "UTF-8";
  const std::size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string::npos) return "UTF-8";
  const std::size_t close = declaration.find(declaration[quote], quote + 1);
  if (close == std::string::npos) return "UTF-8";
  return Canonical(declaration.substr(quote + 1, close - quote - 1));
}

TextEncoding::TextEncoding(const std::string& documentEncoding)
    : document_(Canonical(documentEncoding)), terminal_(Canonical(nl_langinfo(CODESET))) {
  if (IsAscii(terminal_) || terminal_ == document_) return;
  // Text with nothing but ASCII reads the same in the usual encodings; a document in UTF-8 on
  // a UTF-8 terminal, the common case, converts nothing.
  const iconv_t to = iconv_open(terminal_.c_str(), document_.c_str());
  const iconv_t from = iconv_open(document_.c_str(), terminal_.c_str());
  const iconv_t failed = reinterpret_cast<iconv_t>(-1);
  if (to == failed || from == failed) {
    if (to != failed) iconv_close(to);
    if (from != failed) iconv_close(from);
    return;  // an encoding iconv does not know: the bytes go through unchanged
  }
  toTerminal_ = to;
  fromTerminal_ = from;
}

TextEncoding::~TextEncoding() {
  if (toTerminal_ != nullptr) iconv_close(static_cast<iconv_t>(toTerminal_));
  if (fromTerminal_ != nullptr) iconv_close(static_cast<iconv_t>(fromTerminal_));
}

std::string TextEncoding::ToTerminal(const std::string& text) const {
  if (!Converts()) return text;
  std::string out;
  Convert(toTerminal_, text, false, out);
  return out;
}

bool TextEncoding::FromTerminal(const std::string& text, std::string& out) const {
  if (!Converts()) {
    out = text;
    return true;
  }
  return Convert(fromTerminal_, text, true, out);
}

}  // namespace fiq
