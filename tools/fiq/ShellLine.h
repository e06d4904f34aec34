// A shell command line split into words. Double quotes keep blanks inside a word, as they do
// in path expressions, so a path with a quoted name stays one word.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fiq {

class ShellLine {
 public:
  explicit ShellLine(std::string text);

  std::size_t Count() const { return words_.size(); }
  /// Word i as written, quotes included (for paths, whose quotes the parser reads).
  const std::string& Raw(std::size_t i) const { return words_[i].text; }
  /// Word i with its quotes taken off ("a b" gives a b, "" inside quotes one quote).
  std::string Plain(std::size_t i) const;
  /// The line from word i to its end, as written ("" when there is no word i).
  std::string Rest(std::size_t i) const;

 private:
  struct Word {
    std::string text;
    std::size_t begin;
  };
  std::string text_;
  std::vector<Word> words_;
};

/// Whether c is a blank between words.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace fiq
