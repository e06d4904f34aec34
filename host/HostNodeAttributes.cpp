// Attribute blocks of nodes.
#include "HostNodeAttributes.h"

#include <cstring>
#include <utility>

#include "SameText.h"

namespace FIHost::detail {

// Each call adds one start offset and two NUL-terminated texts: Add("id","7") on an empty builder
// records start 0 and appends 5 bytes, 'id\0' then '7\0'.
void NodeAttributes::Builder::Add(std::string_view name, std::string_view value) {
  Begin();
  AppendText(name.data(), name.size());
  EndText();
  AppendText(value.data(), value.size());
  EndText();
}

NodeAttributes NodeAttributes::Builder::Make() const {
  NodeAttributes made;
  if (starts_.empty()) return made;
  // One count word, one offset word per attribute, then the text rounded up to whole words: one
  // attribute with 5 text bytes needs 1 + 1 + 2 = 4 words.
  const std::size_t words = 1 + starts_.size() + (text_.size() + 3) / 4;
  made.block_ = new std::uint32_t[words];
  made.block_[0] = static_cast<std::uint32_t>(starts_.size());
  std::memcpy(made.block_ + 1, starts_.data(), starts_.size() * sizeof(std::uint32_t));
  std::memcpy(made.block_ + 1 + starts_.size(), text_.data(), text_.size());
  return made;
}

const char* NodeAttributes::Value(std::size_t i) const {
  const char* name = Name(i);
  return name + std::strlen(name) + 1;
}

std::size_t NodeAttributes::Find(std::string_view name, std::size_t from) const {
  for (std::size_t i = from; i < Size(); ++i) {
    if (SameText(Name(i), name)) return i;
  }
  return npos;
}

// The whole block is rebuilt rather than edited in place, and it is replaced only after Make has
// succeeded, so a failed allocation leaves the old block in place.
void NodeAttributes::Set(std::string_view name, std::string_view value) {
  const std::size_t at = Find(name);
  Builder builder;
  for (std::size_t i = 0; i < Size(); ++i) {
    builder.Add(Name(i), i == at ? value : std::string_view(Value(i)));
  }
  if (at == npos) builder.Add(name, value);
  *this = builder.Make();
}

}  // namespace FIHost::detail
