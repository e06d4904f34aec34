// Reads a backup text for the paths of its selected elements: the element tree nests Pathnode
// elements whose id is the name and whose loc is the list position, and a restore links them
// into the list by loc. Replaying that linking gives, for every list position, the path that
// was recorded for it, which the restored collection cannot tell once a node is not found.
#include "api/BackupPaths.h"

#include <cstdlib>
#include <list>

#include "XelUtils.h"

namespace fi::detail {
namespace {

struct Recorded {
  std::string path;
  int loc;  // -2: appended without a position; -1: taken out again (it has children)
};

using RecordedList = std::list<Recorded>;

// Links an element into the list as a restore does: by loc, in ascending order, an element
// without loc at the end, and a walk that stops at the first element appended without one.
RecordedList::iterator Link(RecordedList& list, Recorded element) {
  if (element.loc == -2 || list.empty()) return list.insert(list.end(), std::move(element));
  if (element.loc < list.front().loc) {
    return list.insert(list.begin(), std::move(element));
  }
  auto at = list.begin();
  for (auto next = std::next(at); next != list.end() && next->loc != -2 && next->loc < element.loc;
       ++next) {
    at = next;
  }
  return list.insert(std::next(at), std::move(element));
}

class PathnodeHandler : public ElementHandler {
 public:
  PathnodeHandler(RecordedList& list, std::string path, RecordedList::iterator self, bool linked)
      : list_(list), path_(std::move(path)), self_(self), linked_(linked) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator&) override {
    if (std::string(name) != "Pathnode") return false;
    // An element without loc that turns out to have children is not selected after all.
    if (linked_ && self_->loc == -2) {
      list_.erase(self_);
      linked_ = false;
    }
    const char* id = attributes.Find("id");
    const char* loc = attributes.Find("loc");
    const std::string idText = id != nullptr ? id : "";
    Recorded element{path_.empty() ? idText : path_ + "." + idText,
                     loc != nullptr && *loc != '\0' ? FIAttribute(loc).ival() : -2};
    const std::string childPath = element.path;
    bool linked = element.loc != -1;
    RecordedList::iterator at = linked ? Link(list_, std::move(element)) : list_.end();
    AddHandler(new PathnodeHandler(list_, childPath, at, linked));
    return true;
  }

 private:
  RecordedList& list_;
  std::string path_;
  RecordedList::iterator self_;
  bool linked_;
};

class RootHandler : public ElementHandler {
 public:
  explicit RootHandler(RecordedList& list) : list_(list) {}
  bool HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
    if (std::string(name) != "CollectionBackup") return false;
    AddHandler(new PathnodeHandler(list_, std::string(), list_.end(), false));
    return true;
  }

 private:
  RecordedList& list_;
};

}  // namespace

std::vector<std::string> BackupSelectionPaths(const std::string& text) {
  RecordedList list;
  SAXContentHandlerImpl reader(new TopHandler(new RootHandler(list)));
  if (reader.Parse(text) != SAX_OK) return {};
  std::vector<std::string> paths;
  for (const Recorded& element : list) paths.push_back(element.path);
  return paths;
}

}  // namespace fi::detail
