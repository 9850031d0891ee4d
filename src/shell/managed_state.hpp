#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace tv::shell {

// Application-wide values looked up by their type; safe from any thread.
class ManagedState {
 public:
  // Registers a value of type T; an already registered T is kept and false returned.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mu_);
    return values_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The registered T, or null when none is registered yet.
  template <class T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mu_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mu_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace tv::shell
