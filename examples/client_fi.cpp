// The example client written with fi.hpp: it loads the example plant, walks its units, finds a
// stream by a path with a condition, and holds a reference on the reactor's temperature while
// the model changes under it. The same tasks as client.cpp, without buffers or deleters.
//
// Usage: example_client_fi [MODEL]   (the bundled examples/plant.xml by default)
#include <cstdio>
#include <optional>
#include <string>

#include "FIHost.h"
#include "fi.hpp"

// The model read when none is given; the build sets it to the bundled example's location.
#ifndef FI_EXAMPLE_MODEL
#define FI_EXAMPLE_MODEL "plant.xml"
#endif

namespace {

void ReadThrough(fi::Reference& temperature) {
  if (std::optional<std::string> value = temperature.get("value")) {
    std::printf("  read through the reference: %s = %s K\n", temperature.path().c_str(),
                value->c_str());
  } else {
    std::printf("  read through the reference: nothing, the node is gone\n");
  }
}

const char* Told(fi::Event event) {
  switch (event) {
    case fi::Event::deleted: return "its node is gone";
    case fi::Event::invalid: return "its node or an ancestor changed";
    case fi::Event::changed: return "its data changed";
  }
  return "?";
}

int Run(const std::string& file) {
  const fi::Model model = fi::Model::load_file(file);

  std::printf("Units of the plant:\n");
  for (const fi::Node& unit : model.root().select("Units.*")) {
    std::printf("  %-28s type %s\n", unit.path().c_str(), unit["type"].c_str());
  }

  if (std::optional<fi::Node> flow = model.root().find("Streams.*[Flow(uom)=t/h].Flow")) {
    std::printf("Flow given in t/h: %s = %s %s\n", flow->path().c_str(), (*flow)["value"].c_str(),
                (*flow)["uom"].c_str());
  }

  std::optional<fi::Node> at = model.root().find("Units.Reactor.Temperature");
  if (!at) {
    std::fprintf(stderr, "%s has no node Units.Reactor.Temperature\n", file.c_str());
    return 1;
  }
  // Listeners are withdrawn with the reference at the end of the scope.
  fi::Reference temperature = at->reference();
  for (fi::Event kind : {fi::Event::deleted, fi::Event::changed, fi::Event::invalid}) {
    temperature.on(kind, [](fi::Event event) {
      std::printf("  notice for the temperature: %s\n", Told(event));
    });
  }
  std::printf("Holding a reference on %s\n", temperature.path().c_str());
  ReadThrough(temperature);

  // Changes go through the host's model, which notifies the reference.
  FIHost::Model& host = *model.host();
  std::printf("The host sets the temperature to 355:\n");
  host.SetAttribute(host.Find("Units.Reactor.Temperature"), "value", FIAttribute("355"));
  ReadThrough(temperature);

  std::printf("The host renames the reactor to R-101:\n");
  host.Rename(host.Find("Units.Reactor"), "R-101");
  ReadThrough(temperature);  // the reference looks its node up again by its new path

  std::printf("The host removes R-101:\n");
  host.Remove(host.Find("Units.R-101"));
  ReadThrough(temperature);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : FI_EXAMPLE_MODEL;
  try {
    return Run(file);
  } catch (const fi::Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}
