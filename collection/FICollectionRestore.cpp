// FICollectionBase::Restore: reads a CollectionBackup document into the collection and finds the
// nodes again from the anchor's top node down.
#include <cstring>
#include <memory>
#include <new>

#include "collection/BackupHandlers.h"
#include "collection/FICollectionBase.h"
#include "collection/FICollectionElement.h"
#include "foundation/EntryPoint.h"
#include "foundation/ScopeExit.h"
#include "iterator/FIIteratorBase.h"

using fi::core::FICollectionBase;
using fi::core::FICollectionElement;
using fi::core::FIIteratorBase;

int FICollectionBase::Restore(FIIterator* anchor, const char* text) {
  const auto* base = dynamic_cast<const FIIteratorBase*>(anchor);
  if (base == nullptr || text == nullptr) return SAX_INVALID_ARGUMENT;
  FI::EntryPtr top = base->Frames().empty() ? base->Current() : base->Frames().front().node;
  return fi::core::OrFailure(SAX_NO_MEMORY, [&] { return RestoreFrom(std::move(top), text); });
}

int FICollectionBase::RestoreFrom(FI::EntryPtr top, const char* text) {
  FICollectionElement* root = nullptr;
  fi::core::SelectionList list;
  {
    // The document is read into a state of its own: the collection changes only once it has
    // been read whole.
    fi::core::RestoreState state(*this);
    int status = SAX_OK;
    {
      auto first = std::make_unique<fi::core::BackupRootHandler>(state);
      // The top handler owns the first one from the moment its construction starts (it deletes
      // it when it cannot hold it); the storage of a new-expression is had before its argument
      // is evaluated, so a failed allocation leaves first here.
      SAXContentHandlerImpl reader(new TopHandler(first.release()));
      status = reader.Parse(text, std::strlen(text));
    }
    // Text that could not be read, or that is not a backup, changes nothing.
    if (status != SAX_OK) return status;
    if (!state.IsBackupDocument()) return SAX_WRONG_DOCUMENT;
    root = state.TakeRoot(list);
  }
  Adopt(root, list);
  if (root_ != nullptr) root_->node = std::move(top);
  // Nodes that could not be looked up for want of memory: no half-found collection.
  fi::core::ScopeExit drop([this] { DropContent(); });
  Refresh();
  drop.Dismiss();
  return SAX_OK;
}
