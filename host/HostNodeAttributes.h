// A node's attributes in one block: the names and values as NUL-terminated texts one after the
// other, behind a table of where each attribute starts. Most nodes carry two or three short
// attributes, which this keeps in one small allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace FIHost::detail {

/// Names and values never hold a NUL (model documents cannot carry one, and the edits refuse
/// it). Guarded by the model lock, as the rest of the node.
class NodeAttributes {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  /// Collects attributes in order and makes the block; reusable, so a reader that builds many
  /// nodes allocates once per node.
  class Builder {
   public:
    void Clear() {
      text_.clear();
      starts_.clear();
    }
    /// Starts an attribute; its name and value are then appended as bytes.
    void Begin() { starts_.push_back(static_cast<std::uint32_t>(text_.size())); }
    void AppendText(const char* bytes, std::size_t length) { text_.append(bytes, length); }
    /// Ends the name (or the value) appended last.
    void EndText() { text_.push_back('\0'); }
    void Add(std::string_view name, std::string_view value);
    /// The block of what was collected (none for no attributes). May throw std::bad_alloc.
    NodeAttributes Make() const;
    /// Access for building the text of an attribute in place.
    std::string& Text() { return text_; }

   private:
    std::string text_;
    std::vector<std::uint32_t> starts_;
  };

  NodeAttributes() = default;
  NodeAttributes(NodeAttributes&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  NodeAttributes& operator=(NodeAttributes&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  NodeAttributes(const NodeAttributes&) = delete;
  NodeAttributes& operator=(const NodeAttributes&) = delete;
  ~NodeAttributes() { delete[] block_; }

  std::size_t Size() const { return block_ == nullptr ? 0 : block_[0]; }
  const char* Name(std::size_t i) const { return Texts() + block_[1 + i]; }
  const char* Value(std::size_t i) const;
  /// Position of the attribute with this name at or after from, or npos.
  std::size_t Find(std::string_view name, std::size_t from = 0) const;
  /// Sets the value of name, adding it at the end when it is new. May throw std::bad_alloc,
  /// which leaves the attributes as they were.
  void Set(std::string_view name, std::string_view value);

 private:
  // block_[0]: the count n; block_[1..n]: where each attribute's name starts in the texts,
  // which follow.
  const char* Texts() const { return reinterpret_cast<const char*>(block_ + 1 + block_[0]); }

  std::uint32_t* block_ = nullptr;
};

}  // namespace FIHost::detail
