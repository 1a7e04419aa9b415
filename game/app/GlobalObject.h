#pragma once
// Storage for one global object whose lifetime the global list controls: the storage itself
// needs no start-up code, the object is built by Construct() at its place in ConstructGlobals()
// and torn down by Destroy() in reverse order.
//
//   GlobalObject<TitleScreen> titleScreen;           // at namespace scope
//   {"TitleScreen", [] { titleScreen.Construct(); }, [] { titleScreen.Destroy(); }},
#include <new>
#include <utility>

template <class T>
class GlobalObject {
 public:
  constexpr GlobalObject() = default;
  GlobalObject(const GlobalObject&) = delete;
  GlobalObject& operator=(const GlobalObject&) = delete;
  ~GlobalObject() { Destroy(); }

  template <class... Args>
  T& Construct(Args&&... args) {
    if (!object_) object_ = new (storage_) T(std::forward<Args>(args)...);
    return *object_;
  }
  void Destroy() {
    if (!object_) return;
    object_->~T();
    object_ = nullptr;
  }

  bool Exists() const { return object_ != nullptr; }
  T* Get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)] = {};
  T* object_ = nullptr;
};
