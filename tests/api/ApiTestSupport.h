// The fixture of the C++ API tests: a small plant model, and a check at the end that every host
// object the test made through the API is gone again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FIHost.h"
#include "fi.hpp"

namespace apitest {

/// Two units (one with a key), two streams and a solver with quick steps.
inline const char* const kPlant = R"(<Model name="Plant" type="Flowsheet">
  <Node name="Units">
    <Node name="Reactor" type="CSTR"><Node name="Temperature" value="350" uom="K"/></Node>
    <Node name="Pump" type="Pump"><Key value="P-101"/><Node name="Head" value="35"/></Node>
    <Node name="Pump" type="Pump"><Key value="P-102"/><Node name="Head" value="28"/></Node>
    <Node name="Mixer" type="Mixer"/>
  </Node>
  <Node name="Streams">
    <Node name="S1" phase="Liquid"><Node name="Flow" value="3.5" uom="kg/s"/></Node>
    <Node name="S2" phase="Vapour"><Node name="Flow" value="4.1" uom="t/h"/></Node>
  </Node>
  <Solver timeStep="1" stepDelayMs="1">
    <Check><Message severity="information" number="1">ready</Message></Check>
    <Step name="a"><Message severity="trace" number="10">guess</Message></Step>
    <Step name="b"><Message severity="warning" number="20">close to the limit</Message></Step>
  </Solver>
</Model>)";

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = FIHost::Model::LiveObjects(); }
  void TearDown() override {
    EXPECT_EQ(FIHost::Model::LiveObjects(), baseline_) << "host objects outlive the test";
  }

  long baseline_ = 0;
};

/// The paths of a range's positions, in order.
inline std::vector<std::string> Paths(fi::Nodes nodes) {
  std::vector<std::string> paths;
  for (const fi::Node& node : nodes) paths.push_back(node.path());
  return paths;
}

}  // namespace apitest
