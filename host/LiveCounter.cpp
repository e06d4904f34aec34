// The live-object counter and the parts of the Model interface that are not per model.
#include "LiveCounter.h"

#include "FIHost.h"

namespace FIHost {

namespace detail {
std::atomic<long> g_liveObjects{0};
}  // namespace detail

Model::~Model() = default;

long Model::LiveObjects() { return detail::g_liveObjects.load(std::memory_order_relaxed); }

}  // namespace FIHost
