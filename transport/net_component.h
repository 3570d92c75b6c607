#pragma once

// Every transport component counts itself into the one socket stack the process shares: the first
// one in creates it, the last one out frees it. Only the stack object comes and goes; the socket
// library under it is started once per process and cleaned up at process end.

#include <functional>
#include <memory>

#include "transport/socket_stack.h"

namespace tessaly {

using TSocketStackClass = std::function<std::unique_ptr<TSocketStack>()>;

// Chooses what the next shared stack is made of; an empty function restores the platform's.
// Returns the previous choice. Takes effect when no component is alive.
TSocketStackClass SetSocketStackClass(TSocketStackClass stack_class);

// The shared stack, or null while no component is alive.
TSocketStack* SharedSocketStack();
int NetComponentCount();

class TNetComponent {
 public:
  // Throws whatever creating the shared stack throws; the component is then not counted.
  TNetComponent();
  TNetComponent(const TNetComponent&) = delete;
  TNetComponent& operator=(const TNetComponent&) = delete;
  virtual ~TNetComponent();

  // While loading, property changes that act (Active) are only remembered; Loaded() applies them.
  void BeginLoading() { loading_ = true; }
  virtual void Loaded() { loading_ = false; }
  bool Loading() const { return loading_; }

 protected:
  TSocketStack& Stack() const { return stack_; }

 private:
  TSocketStack& stack_;
  bool loading_ = false;
};

}  // namespace tessaly
