// Helpers shared by the iterator tests: a model loaded from a document, iterators on it, their
// texts, and a check that no host object outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FIIterator.h"
#include "FIPath.h"
#include "support/Holders.h"
#include "support/ModelFixture.h"
#include "support/Texts.h"

namespace itertest {

using testsupport::IteratorPtr;
using testsupport::KeyOf;
using testsupport::NameOf;
using testsupport::PathOf;
using testsupport::PathPtr;

/// A parsed path; fails the test when the text does not parse.
inline PathPtr Parse(const std::string& text) {
  FIParser parser;
  parser = text;
  FIAttribute error;
  PathPtr path(parser.CreatePath(error));
  EXPECT_TRUE(error.IsNull()) << error.c_str();
  return path;
}

inline std::string AttributeOf(FIIterator& it, const char* name) {
  FIAttribute value;
  it.GetAttribute(FIAttribute(name), value);
  return value.IsNull() ? "<null>" : value.c_str();
}

/// The value of an iterator's variable, "<unset>" when no level defines it.
inline std::string VariableOf(FIIterator& it, const char* name) {
  FIAttribute value;
  return it.GetVariable(name, value) ? value.c_str() : "<unset>";
}

/// A test on one model (see ModelFixture): Load() it, make iterators with Fresh() or At().
using ModelTest = testsupport::ModelFixture;

/// The model most tests walk. Key texts: the first A has the key 2, the second the keys 3, B.
constexpr const char* kSmallModel = R"(<Model name="R">
  <Node name="A" id="7" type="K1" value="3">
    <Key value="2"/>
    <Node name="x" value="5" uom="kg"/>
    <Node name="B" value="b1"/>
  </Node>
  <Node name="A" type="K2">
    <Key value="3"/>
    <Key value="B"/>
    <Node name="B" value="b2"/>
    <Node name="y" value="9"/>
  </Node>
  <Node name="C" type="K1"/>
  <Node name="*x"/>
  <Node name="a.b"/>
  <Alias name="al" path="A#1.B"/>
</Model>)";

}  // namespace itertest
