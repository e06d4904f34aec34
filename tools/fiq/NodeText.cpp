// Reading names, path and key texts and attributes through the iterator's text views.
#include "NodeText.h"

#include "Handles.h"

namespace fiq {
namespace {

// Reads one of the iterator's text views: asks its length first, then fills a buffer one byte
// longer for the terminating NUL.
template <class Length, class Fill>
std::string ReadView(Length length, Fill fill) {
  const int size = length();
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  fill(&text[0], size + 1);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

}  // namespace

std::string NameOf(FIIterator& iterator) {
  return ReadView([&] { return iterator.GetNameLength(); },
                  [&](char* buffer, int size) { iterator.GetName(buffer, size); });
}

std::string PathOf(FIIterator& iterator) {
  return ReadView([&] { return iterator.GetPathLength(); },
                  [&](char* buffer, int size) { iterator.GetPath(buffer, size); });
}

std::string KeyOf(FIIterator& iterator) {
  return ReadView([&] { return iterator.GetKeyLength(); },
                  [&](char* buffer, int size) { iterator.GetKey(buffer, size); });
}

std::vector<NamedValue> AttributesOf(FIIterator& iterator) {
  return AttributesOf(iterator.GetEntry());
}

std::string AttributeLines(const std::vector<NamedValue>& attributes) {
  std::string text;
  for (const NamedValue& attribute : attributes) {
    text += attribute.name + " = " + TextOf(attribute.value) + "\n";
  }
  return text;
}

std::vector<NamedValue> AttributesOf(const FI::ObjectPtr<FI::EntryRecord>& record) {
  std::vector<NamedValue> attributes;
  if (!record) return attributes;
  FI::ObjectPtr<FI::EntryCursor> cursor;
  if (!record->CreateCursor(cursor.Receive()) || !cursor) return attributes;
  // The cursor is fiq's own and shared with nobody, so it may move in place.
  if (!cursor->Seek(FI::kSeekFirst, 0)) return attributes;
  do {
    FIAttribute name;
    NamedValue attribute;
    attribute.name = TextOf(cursor->GetKeyName(name));
    cursor->GetCurrent(attribute.value);
    attributes.push_back(std::move(attribute));
  } while (cursor->Seek(FI::kSeekCurrent, 1));
  return attributes;
}

std::string TextOf(const FIAttribute& value) {
  const int length = value.stvallen();
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  value.stval(&text[0], length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::vector<std::string> ChildNamesOf(FIIterator& iterator) {
  std::vector<std::string> names;
  IteratorPtr child = CloneOf(iterator);
  if (!child || !child->MoveToFirstChild()) return names;
  do {
    names.push_back(NameOf(*child));
  } while (child->MoveToNext());
  return names;
}

}  // namespace fiq
