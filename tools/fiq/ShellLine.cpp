// Splitting shell command lines into words.
#include "ShellLine.h"

namespace fiq {

// A word is a run of non-blanks in which blanks inside double quotes also count, and the quotes
// stay in its text: cd "a b"/c gives cd and "a b"/c. An unclosed quote runs to the end of the
// line. Each word keeps its offset for Rest.
ShellLine::ShellLine(std::string text) : text_(std::move(text)) {
  std::size_t i = 0;
  while (i < text_.size()) {
    while (i < text_.size() && IsBlank(text_[i])) ++i;
    if (i >= text_.size()) break;
    const std::size_t begin = i;
    bool quoted = false;
    for (; i < text_.size() && (quoted || !IsBlank(text_[i])); ++i) {
      if (text_[i] == '"') quoted = !quoted;  // "" inside quotes closes and reopens
    }
    words_.push_back(Word{text_.substr(begin, i - begin), begin});
  }
}

// Traced on "a""b": the first quote opens, a is kept, the doubled quote inside quotes gives one
// quote, b is kept, and the last quote closes, giving a"b.
std::string ShellLine::Plain(std::size_t i) const {
  const std::string& raw = words_[i].text;
  std::string plain;
  bool quoted = false;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] != '"') {
      plain += raw[k];
    } else if (quoted && k + 1 < raw.size() && raw[k + 1] == '"') {
      plain += '"';
      ++k;
    } else {
      quoted = !quoted;
    }
  }
  return plain;
}

std::string ShellLine::Rest(std::size_t i) const {
  if (i >= words_.size()) return std::string();
  std::string rest = text_.substr(words_[i].begin);
  while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
  return rest;
}

}  // namespace fiq
