// Counting, ordering and iterative destruction of host entries.
#include "HostEntry.h"

#include <functional>
#include <new>
#include <vector>

#include "HostNode.h"

namespace FIHost::detail {
namespace {

std::atomic<std::uint64_t> g_nextOrder{1};

// Entries whose count reached 0 while another entry of this thread was being destroyed: they
// are destroyed by the outermost destruction, one after the other, so releasing a deep subtree
// never nests destructors.
struct DestructionQueue {
  bool draining = false;
  std::vector<HostEntry*> pending;
};

thread_local DestructionQueue t_queue;

template <class Deleter>
void Destroy(HostEntry* entry, Deleter deleteEntry) {
  DestructionQueue& queue = t_queue;
  if (queue.draining) {
    try {
      queue.pending.push_back(entry);
      return;
    } catch (const std::bad_alloc&) {
      deleteEntry(entry);  // no room to defer: destroy it now, nested
      return;
    }
  }
  queue.draining = true;
  deleteEntry(entry);
  while (!queue.pending.empty()) {
    HostEntry* next = queue.pending.back();
    queue.pending.pop_back();
    deleteEntry(next);
  }
  queue.draining = false;
}

}  // namespace

HostEntry::HostEntry() : order_(g_nextOrder.fetch_add(1, std::memory_order_relaxed)) {}

HostEntry::~HostEntry() = default;

void HostEntry::DestroyLast(HostEntry* entry) {
  Destroy(entry, [](HostEntry* e) { delete e; });
}

int HostEntry::Compare(const FI::EntryPtr& other) {
  FI::Entry* that = other.get();
  if (that == this) return 0;
  if (that == nullptr) return 1;
  // Nodes first, by their exact type: a dynamic_cast per comparison dominates sibling walks.
  const HostEntry* host = HostNode::From(that);
  if (host == nullptr) host = dynamic_cast<const HostEntry*>(that);
  if (host == nullptr) return std::less<const void*>()(this, that) ? -1 : 1;
  return order_ < host->order_ ? -1 : 1;
}

}  // namespace FIHost::detail
