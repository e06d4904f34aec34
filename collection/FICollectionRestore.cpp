// FICollectionBase::Restore: reads a CollectionBackup document into the collection and finds the
// nodes again from the anchor's top node down.
#include <cstring>
#include <memory>
#include <new>

#include "collection/BackupHandlers.h"
#include "collection/FICollectionBase.h"
#include "collection/FICollectionElement.h"
#include "iterator/FIIteratorBase.h"

int FICollectionBase::Restore(FIIterator* anchor, const char* text) {
  const auto* base = dynamic_cast<const FIIteratorBase*>(anchor);
  if (base == nullptr || text == nullptr) return SAX_INVALID_ARGUMENT;
  FI::EntryPtr top = base->Frames().empty() ? base->Current() : base->Frames().front().node;

  FICollectionElement* root = nullptr;
  fi::detail::SelectionList list;
  try {
    // The document is read into a state of its own: the collection changes only once it has
    // been read whole.
    fi::detail::RestoreState state(*this);
    int status = SAX_OK;
    {
      auto first = std::make_unique<fi::detail::BackupRootHandler>(state);
      auto topHandler = std::make_unique<TopHandler>(first.get());
      first.release();  // owned by the top handler now
      SAXContentHandlerImpl reader(topHandler.release());
      status = reader.Parse(text, std::strlen(text));
    }
    if (status != SAX_OK) {
      DropContent();
      return status;
    }
    root = state.TakeRoot(list);
  } catch (const std::bad_alloc&) {
    DropContent();
    return SAX_NO_MEMORY;
  }
  Adopt(root, list);
  if (root_ != nullptr) root_->node = std::move(top);
  Refresh();
  return SAX_OK;
}
