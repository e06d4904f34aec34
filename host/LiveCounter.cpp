// The live-object counter and the parts of the Model interface that are not per model.
#include "LiveCounter.h"

#include <atomic>
#include <mutex>

#include "CursorPool.h"
#include "FIHost.h"

namespace FIHost {

namespace detail {
namespace {

// One thread's share. Only its thread writes count; LiveObjects reads it from any thread.
struct Share {
  std::atomic<long> count{0};
  Share* next = nullptr;
  Share* previous = nullptr;
  bool linked = false;  // in the list (or once was: a share never links twice)
  bool ended = false;   // its thread is ending: later counts go to the common remainder
};

// The shares of the running threads and what ended threads left behind.
struct Shares {
  std::mutex mutex;
  Share* first = nullptr;  // guarded by mutex
  long ended = 0;          // guarded by mutex
  // Counts made while a thread ends, after its share was folded into `ended`.
  std::atomic<long> remainder{0};
};

// Never destroyed: threads may count while the process exits.
Shares& AllShares() {
  static Shares* shares = new Shares;
  return *shares;
}

// Constant-initialised and trivially destroyed, so it is safe to read while the thread exits.
FIHOST_FAST_TLS thread_local Share t_share;

void Unlink(Share& share) {
  Shares& all = AllShares();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.ended += share.count.load(std::memory_order_relaxed);
  if (share.previous != nullptr) share.previous->next = share.next;
  if (share.next != nullptr) share.next->previous = share.previous;
  if (all.first == &share) all.first = share.next;
  share.ended = true;
}

// Folds the thread's share into the ended total when the thread ends.
struct ShareOwner {
  ~ShareOwner() { Unlink(t_share); }
};

void Link(Share& share) {
  share.linked = true;
  static thread_local ShareOwner owner;  // its destructor runs when this thread ends
  (void)owner;
  Shares& all = AllShares();
  std::lock_guard<std::mutex> lock(all.mutex);
  share.next = all.first;
  if (all.first != nullptr) all.first->previous = &share;
  all.first = &share;
}

}  // namespace

void CountLive(long delta) noexcept {
  Share& share = t_share;
  if (!share.linked) Link(share);
  if (share.ended) {
    AllShares().remainder.fetch_add(delta, std::memory_order_relaxed);
    return;
  }
  share.count.store(share.count.load(std::memory_order_relaxed) + delta,
                    std::memory_order_relaxed);
}

}  // namespace detail

Model::~Model() = default;

long Model::LiveObjects() {
  detail::Shares& all = detail::AllShares();
  std::lock_guard<std::mutex> lock(all.mutex);
  long total = all.ended + all.remainder.load(std::memory_order_relaxed);
  for (const detail::Share* share = all.first; share != nullptr; share = share->next) {
    total += share->count.load(std::memory_order_relaxed);
  }
  return total;
}

}  // namespace FIHost
