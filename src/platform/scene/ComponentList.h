#pragma once
// Components kept in scene order (objects in the order they came into the engine, then each
// object's components in theirs), for systems that drive one class of component: the list is
// changed as components are enabled and disabled, so reading it never walks the scene.
#include <cstddef>
#include <vector>

namespace platform {

class Component;

class ComponentList {
 public:
  // No effect when the component is there already / is not there.
  void Insert(Component& c);
  void Remove(Component& c);
  bool Contains(const Component& c) const;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Component* operator[](std::size_t i) const { return items_[i]; }

 private:
  std::vector<Component*>::iterator Position(const Component& c);
  std::vector<Component*> items_;
};

// A list read as components of class T.
template <class T>
class ComponentSpan {
 public:
  explicit ComponentSpan(const ComponentList& list) : list_(&list) {}
  std::size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  T* operator[](std::size_t i) const { return static_cast<T*>((*list_)[i]); }

  class iterator {
   public:
    iterator(const ComponentList* l, std::size_t i) : list_(l), i_(i) {}
    T* operator*() const { return static_cast<T*>((*list_)[i_]); }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    const ComponentList* list_;
    std::size_t i_;
  };
  iterator begin() const { return {list_, 0}; }
  iterator end() const { return {list_, list_->size()}; }

 private:
  const ComponentList* list_;
};

}  // namespace platform
