// An example client, written the way a plug-in developer would: it loads the example plant
// into the in-memory host, walks its units, finds a stream by a path with a condition, and holds
// a reference on the reactor's temperature while the model changes under it.
//
// Usage: example_client [MODEL]   (the bundled examples/plant.xml by default)
#include <cstdio>
#include <memory>
#include <string>

#include "FI.h"
#include "FIHost.h"

// The model read when none is given; the build sets it to the bundled example's location.
#ifndef FI_EXAMPLE_MODEL
#define FI_EXAMPLE_MODEL "plant.xml"
#endif

namespace {

// Library objects are released with the library's own deleters.
using IteratorPtr = std::unique_ptr<FIIterator, decltype(&DeleteFIIterator)>;
using ReferencePtr = std::unique_ptr<FIReference, decltype(&DeleteFIReference)>;

IteratorPtr IteratorOn(FI::Entry* node) {
  return IteratorPtr(CreateBaseFIIterator(node, false), &DeleteFIIterator);
}

std::string PathOf(FIIterator& at) {
  char buffer[256];
  return at.GetPath(buffer, sizeof buffer);
}

std::string PathOf(FIReference& reference) {
  char buffer[256];
  return reference.GetPath(buffer, sizeof buffer);
}

std::string Attribute(FIIterator& at, const char* name) {
  FIAttribute value;
  return at.GetAttribute(FIAttribute(name), value).c_str();
}

// The listeners of the reference: the client pointer is the label to print.
void OnDeleted(void* client, FINotifyType) {
  std::printf("  notice for %s: its node is gone\n", static_cast<const char*>(client));
}

void OnNotify(void* client, FINotifyType kind) {
  std::printf("  notice for %s: %s\n", static_cast<const char*>(client),
              kind == FINotifyChanged ? "its data changed" : "its node or an ancestor changed");
}

void ReadThrough(FIReference& reference) {
  FIAttribute value;
  reference.GetAttribute(FIAttribute("value"), value);
  if (value.IsNull()) {
    std::printf("  read through the reference: nothing, the node is gone\n");
  } else {
    std::printf("  read through the reference: %s = %s K\n", PathOf(reference).c_str(),
                value.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : FI_EXAMPLE_MODEL;
  std::string error;
  std::unique_ptr<FIHost::Model> model = FIHost::LoadModelFile(file, error);
  if (!model) {
    std::fprintf(stderr, "cannot load %s: %s\n", file.c_str(), error.c_str());
    return 2;
  }

  // Walk the units: descend to the first child, then move across its siblings.
  std::printf("Units of the plant:\n");
  IteratorPtr walk = IteratorOn(model->Root());
  if (walk->MoveTo("Units") && walk->MoveToFirstChild()) {
    do {
      std::printf("  %-28s type %s\n", PathOf(*walk).c_str(), Attribute(*walk, "type").c_str());
    } while (walk->MoveToNext());
  }

  // A path with a condition: the first stream whose flow is given in t/h.
  IteratorPtr find = IteratorOn(model->Root());
  if (find->MoveTo("Streams.*[Flow(uom)=t/h].Flow")) {
    std::printf("Flow given in t/h: %s = %s %s\n", PathOf(*find).c_str(),
                Attribute(*find, "value").c_str(), Attribute(*find, "uom").c_str());
  }

  // A reference on the reactor temperature, with listeners for the node's deletion, for changes
  // of its data and for changes of the node or its ancestors.
  IteratorPtr at = IteratorOn(model->Root());
  if (!at->MoveTo("Units.Reactor.Temperature")) {
    std::fprintf(stderr, "%s has no node Units.Reactor.Temperature\n", file.c_str());
    return 1;
  }
  ReferencePtr temperature(at->CreateReference(), &DeleteFIReference);
  if (!temperature) {
    std::fprintf(stderr, "no reference could be made on %s\n", PathOf(*at).c_str());
    return 1;
  }
  static char label[] = "the temperature";
  temperature->AttachNotify(label, FINotifyDeleted, OnDeleted);
  temperature->AttachNotify(label, FINotifyChanged, OnNotify);
  temperature->AttachNotify(label, FINotifyInvalid, OnNotify);
  std::printf("Holding a reference on %s\n", PathOf(*temperature).c_str());
  ReadThrough(*temperature);

  // Changes go through the host's model, which notifies the reference.
  std::printf("The host sets the temperature to 355:\n");
  model->SetAttribute(model->Find("Units.Reactor.Temperature"), "value", FIAttribute("355"));
  ReadThrough(*temperature);

  std::printf("The host renames the reactor to R-101:\n");
  model->Rename(model->Find("Units.Reactor"), "R-101");
  ReadThrough(*temperature);  // the reference looks its node up again by its new path

  std::printf("The host removes R-101:\n");
  model->Remove(model->Find("Units.R-101"));
  ReadThrough(*temperature);

  // Unsubscribe before releasing: a reference tells its listeners when it is destroyed.
  temperature->DettachNotify(label, FINotifyDeleted);
  temperature->DettachNotify(label, FINotifyChanged);
  temperature->DettachNotify(label, FINotifyInvalid);
  return 0;
}
