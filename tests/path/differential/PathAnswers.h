// What the library answers for one path on one model: the parse error the grammar reports, the
// node MoveTo reaches and the argument a parsed path hands back. Shared by the differential test
// and by the program that wrote the committed answers, so that both compute them alike.
#pragma once

#include <cstdio>
#include <string>

#include "FIIterator.h"
#include "FIPath.h"

namespace differential {

/// Bytes below 0x20, from 0x7f, the backslash and the tab written as \xHH: one line per text.
inline std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

inline std::string PathText(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetPathLength()) + 1, '\0');
  it.GetPath(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

/// The answer for path evaluated from root, as the fields after the path on an answers line:
/// parse error ("-" for none), whether MoveTo moved (1/0), the position's path text and depth
/// afterwards, and the argument of the parsed path's evaluation ("-" for none).
inline std::string AnswerFor(FI::Entry* root, const std::string& path) {
  FIParser parser;
  parser = path;
  FIAttribute error;
  FIPath* tree = parser.CreatePath(error);
  FIIterator* byText = CreateBaseFIIterator(root, false);
  const bool moved = byText->MoveTo(path);
  std::string answer = (error.IsNull() ? std::string("-") : Escape(error.c_str())) + "\t" +
                       (moved ? "1" : "0") + "\t" + Escape(PathText(*byText)) + "\t" +
                       std::to_string(byText->Depth());
  DeleteFIIterator(byText);
  std::string argument = "-";
  if (error.IsNull()) {
    FIIterator* byTree = CreateBaseFIIterator(root, false);
    FIAttribute value;
    if (byTree->MoveTo(tree, value) && !value.IsNull()) argument = Escape(value.c_str());
    DeleteFIIterator(byTree);
  }
  DeleteFIPath(tree);
  return answer + "\t" + argument;
}

}  // namespace differential
