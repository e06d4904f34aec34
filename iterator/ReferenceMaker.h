// ReferenceMaker: how an iterator makes a reference without knowing the reference layer.
#pragma once

namespace fi::core {
class FIIteratorBase;
}  // namespace fi::core
class FIReference;

namespace fi::core {

/// Makes a reference on source's current node; null when it cannot.
/// Running out of memory throws std::bad_alloc.
using ReferenceMaker = FIReference* (*)(FIIteratorBase& source);

/// Installs the maker that FIIterator::CreateReference calls. The reference layer installs its
/// own when the library is loaded; until then CreateReference gives null.
void SetReferenceMaker(ReferenceMaker maker);

}  // namespace fi::core
