#pragma once
// An owning pointer to a COM interface: one reference held, released exactly
// once. Copies add a reference; moves hand it over.
#include <objbase.h>

#include <utility>

namespace core {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already holds (as a Create or
  // QueryInterface call hands out).
  static ComPtr attach(Interface* p) {
    ComPtr ptr;
    ptr.p_ = p;
    return ptr;
  }
  // Adds a reference of its own.
  static ComPtr share(Interface* p) {
    if (p != nullptr) p->AddRef();
    return attach(p);
  }

  ~ComPtr() { reset(); }
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr& operator=(const ComPtr& other) {
    if (this != &other) *this = share(other.p_);
    return *this;
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  Interface* get() const { return p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // For out parameters (CoCreateInstance, QueryInterface): releases what is
  // held first.
  Interface** put() {
    reset();
    return &p_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  // Gives the reference up without releasing it.
  Interface* detach() { return std::exchange(p_, nullptr); }

  void reset() {
    if (Interface* p = std::exchange(p_, nullptr)) p->Release();
  }

  // QueryInterface for another interface; empty when the object has none.
  template <typename Other>
  ComPtr<Other> as(REFIID iid) const {
    ComPtr<Other> other;
    if (p_ != nullptr) p_->QueryInterface(iid, other.putVoid());
    return other;
  }

 private:
  Interface* p_ = nullptr;
};

}  // namespace core
