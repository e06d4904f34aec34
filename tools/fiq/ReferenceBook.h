// The shell's named references: each is held with listeners for its three notification kinds,
// which print what happened as it happens and keep the state that refs shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FI.h"
#include "Console.h"
#include "Shell.h"

namespace fiq {

class ReferenceBook : public ShellPart {
 public:
  /// What the notifications said about a reference's node.
  enum class State {
    kValid,    ///< known to exist
    kStale,    ///< the node or an ancestor changed: it is looked up again at the next use
    kDeleted,  ///< gone for good
  };
  struct Held {
    std::string name;
    FIReference* reference = nullptr;  // owned
    State state = State::kValid;
    bool tracked = false;    // the host accepted the invalidation or change registration
    bool releasing = false;  // being released: its last notices are not news
    ReferenceBook* book = nullptr;
  };

  explicit ReferenceBook(Console& console) : console_(console) {}
  ~ReferenceBook() override;

  /// Releases every reference without reporting its release as a deletion.
  void Finish() override;

  /// Holds a new reference (taking ownership) under name, subscribed to every kind. Null when
  /// the name is taken.
  Held* Add(const std::string& name, FIReference* reference);
  Held* Find(const std::string& name);
  /// Releases the reference held under name; false when there is none.
  bool Remove(const std::string& name);
  const std::vector<std::unique_ptr<Held>>& All() const { return held_; }

  static const char* StateName(State state);

  /// Runs use, an operation through held's reference that may look its node up again; a
  /// deletion noticed meanwhile is reported as a failed lookup rather than a removal.
  template <class Use>
  void LookUp(Held& held, Use use) {
    lookingUp_ = true;
    use();
    lookingUp_ = false;
  }

 private:
  static void OnDeleted(void* client, FINotifyType kind);
  static void OnInvalid(void* client, FINotifyType kind);
  static void OnChanged(void* client, FINotifyType kind);
  static void Release(Held& held);

  Console& console_;
  std::vector<std::unique_ptr<Held>> held_;
  bool lookingUp_ = false;
};

}  // namespace fiq
