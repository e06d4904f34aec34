// The exported factories: an empty collection, one from a selection document, one from the
// children of a node.
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "FICollection.h"
#include "collection/CollectionHolders.h"
#include "collection/FICollectionBase.h"
#include "collection/FICollectionIteratorBase.h"
#include "collection/SelectionHandlers.h"
#include "foundation/EntryPoint.h"
#include "iterator/FIIteratorBase.h"

using fi::core::CollectionHolder;
using fi::core::CollectionIteratorHolder;
using fi::core::IteratorHolder;
using fi::core::OrFailure;
using fi::core::FICollectionBase;
using fi::core::FICollectionIteratorBase;
using fi::core::FIIteratorBase;

namespace {

// The paths of a selection document read into context; the reader's status.
int ReadSelection(const char* text, fi::core::SelectionContext& context) {
  auto first = std::make_unique<fi::core::SelectionHandler>(context);
  // The top handler owns the first one from the moment its construction starts (it deletes it
  // when it cannot hold it); the storage of a new-expression is had before its argument is
  // evaluated, so a failed allocation leaves first here.
  SAXContentHandlerImpl reader(new TopHandler(first.release()));
  return reader.Parse(text, std::strlen(text));
}

}  // namespace

extern "C" {

FICollection* CreateFICollection() {
  return OrFailure(nullptr, [] { return new FICollectionBase(); });
}

FICollection* CreateFICollectionFromXelcf(FIIterator* base, const char* text) {
  return CreateFICollectionFromXelcfWithStatus(base, text, nullptr);
}

FICollection* CreateFICollectionFromXelcfWithStatus(FIIterator* base, const char* text,
                                                    int* status) {
  int ignored = SAX_OK;
  int& answer = status != nullptr ? *status : ignored;
  answer = SAX_INVALID_ARGUMENT;
  if (text == nullptr) return nullptr;
  return fi::core::OrHandled(
      [&]() -> FICollection* {
        fi::core::SelectionContext context(base);
        answer = ReadSelection(text, context);
        if (answer != SAX_OK) return nullptr;
        answer = SAX_WRONG_DOCUMENT;
        if (!context.selectionDocument) return nullptr;
        answer = SAX_NO_MEMORY;
        CollectionHolder collection(new FICollectionBase());
        CollectionIteratorHolder at(collection->CreateIterator());  // at the end: empty
        if (!at) return nullptr;
        for (const std::string& path : context.paths) {
          FIIterator* position = context.prefixes.Lookup(path);
          if (position != nullptr && !at->Insert(position, 1)) return nullptr;
        }
        at.reset();
        answer = SAX_OK;
        return collection.release();
      },
      [&]() -> FICollection* {
        answer = SAX_NO_MEMORY;
        return nullptr;
      });
}

FICollection* CreateFICollectionFromChildren(FIIterator* base) {
  return OrFailure(nullptr, [&]() -> FICollection* {
    CollectionHolder collection(new FICollectionBase());
    if (base == nullptr) return collection.release();
    CollectionIteratorHolder at(collection->CreateIterator());
    IteratorHolder child(base->Clone());
    if (!at || !child) return nullptr;
    auto* inserter = static_cast<FICollectionIteratorBase*>(at.get());
    const auto* position = dynamic_cast<const FIIteratorBase*>(child.get());
    if (position == nullptr) return collection.release();
    // A node whose children cannot be reached (memory ran out) gives no collection, not an
    // empty one.
    if (!child->MoveToFirstChild()) return child->HasChildren() ? nullptr : collection.release();
    // The children come in order, so each one's same-named siblings before it are counted here
    // instead of being sought again for every child.
    std::unordered_map<std::string, int> seen;
    do {
      FIAttribute name;
      if (position->Current()) position->Current()->GetName(name);
      int& before = seen[name.c_str()];
      // Each child goes to the front, after no element: the list ends with the first child.
      if (!inserter->InsertCounted(child.get(), 0, before)) return nullptr;
      ++before;
    } while (child->MoveToNext());
    // The walk ends past the last child; anywhere else a move failed for want of memory.
    if (!child->AtEnd()) return nullptr;
    return collection.release();
  });
}

}  // extern "C"
