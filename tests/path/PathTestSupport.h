// Helpers shared by the path tests: parsing a text, describing a tree, capturing debug output.
#pragma once

#include <string>

#include "FIPath.h"
#include "path/FIPathNode.h"
#include "support/DebugCapture.h"
#include "support/Holders.h"

namespace pathtest {

using testsupport::PathPtr;

/// A parsed text: the tree (never null) and the error attribute after the parse.
struct Parsed {
  PathPtr tree;
  FIAttribute error;
  fi::core::FIPathNode* Root() const { return static_cast<fi::core::FIPathNode*>(tree.get()); }
};

inline Parsed ParseText(const std::string& text) {
  FIParser parser;
  parser = text;
  Parsed parsed;
  parsed.tree.reset(parser.CreatePath(parsed.error));
  return parsed;
}

/// A compact, unambiguous description of a tree:
///   step := ['\''] ['%'] '{' name '}' ['<any>' | '<up>'] ['#' int | '#%{' variable '}']
///           ['#({' key '})' | '#(%{' variable '})'] condition* ['(' arg ')']
///   condition := ('&' | '|') ['!'] '[' ['?'] chain [op ['%%'] '{' value '}'] ']'
///   op := '=' | '!=' | '<' | '<=' | '>' | '>='   ('%%' marks a literal value)
///   chain := step ('.' step)*
/// Anything the parser should never produce (a count or value of another type, flags with both
/// or neither of Or and And, a missing sub-path) shows as '?'.
inline std::string Describe(const fi::core::FIPathNode* node) {
  std::string out;
  for (bool first = true; node; node = node->GetNextNode(), first = false) {
    if (!first) out += '.';
    if (node->IsQuoted()) out += '\'';
    if (node->IsNameVariable()) out += '%';
    out += '{' + node->GetName() + '}';
    if (node->IsAnyDepth()) out += "<any>";
    if (node->IsParentStep()) out += "<up>";
    const FIAttribute& count = node->GetCountAttribute();
    if (count.GetType() == FIAttribute::FT_INT) {
      out += '#' + std::to_string(count.ival());
    } else if (count.GetType() == FIAttribute::FT_STRING) {
      out += std::string("#%{") + count.c_str() + '}';
    } else if (!count.IsNull()) {
      out += "#?";
    }
    if (!node->GetKeyAttribute().IsNull()) {
      out += std::string(node->IsKeyVariable() ? "#(%{" : "#({") +
             node->GetKeyAttribute().c_str() + "})";
    }
    for (const fi::core::FIPathConditionEntry& entry : node->GetConditions()) {
      const int joint = entry.flags & (FIConditionOr | FIConditionAnd);
      out += joint == FIConditionOr ? "|" : joint == FIConditionAnd ? "&" : "?";
      if (entry.flags & FIConditionNot) out += '!';
      if (entry.flags & ~(FIConditionOr | FIConditionAnd | FIConditionNot)) out += '?';
      out += '[';
      if (!entry.condition || !entry.condition->GetPath()) {
        out += '?';
      } else {
        if (entry.condition->IsExistential()) out += '?';
        out += Describe(entry.condition->GetPath());
        if (const FIAttribute* value = entry.condition->GetValue()) {
          static const char* const kOps[] = {"=", "!=", "<", "<=", ">", ">="};
          out += kOps[static_cast<int>(entry.condition->GetComparison())];
          if (entry.condition->IsLiteralValue()) out += "%%";
          out += value->GetType() == FIAttribute::FT_STRING
                     ? std::string("{") + value->c_str() + '}'
                     : std::string("?");
        }
      }
      out += ']';
    }
    const FIAttribute& argument = node->GetArgument();
    if (argument.GetType() == FIAttribute::FT_STRING) {
      out += std::string("(") + argument.c_str() + ')';
    } else if (!argument.IsNull()) {
      out += "(?)";
    }
  }
  return out;
}

using testsupport::DebugCapture;

}  // namespace pathtest
