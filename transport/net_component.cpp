#include "transport/net_component.h"

#include <mutex>

namespace tessaly {
namespace {

struct SharedStackState {
  std::mutex lock;  // the component lock
  int component_count = 0;
  std::unique_ptr<TSocketStack> stack;
  TSocketStackClass stack_class;
};

SharedStackState& State() {
  static SharedStackState state;
  return state;
}

std::unique_ptr<TSocketStack> MakeStack(const TSocketStackClass& stack_class) {
  return stack_class ? stack_class() : CreatePlatformSocketStack();
}

TSocketStack& CountIn() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  if (state.component_count == 0) {
    // Made before counting in: a stack that cannot be made leaves the count as it was, so the
    // next component tries again instead of finding no stack.
    state.stack = MakeStack(state.stack_class);
  }
  ++state.component_count;
  return *state.stack;
}

void CountOut() {
  auto& state = State();
  std::unique_ptr<TSocketStack> released;
  {
    std::lock_guard guard(state.lock);
    if (--state.component_count == 0) released = std::move(state.stack);
  }
}

}  // namespace

TSocketStackClass SetSocketStackClass(TSocketStackClass stack_class) {
  auto& state = State();
  std::lock_guard guard(state.lock);
  std::swap(state.stack_class, stack_class);
  return stack_class;
}

TSocketStack* SharedSocketStack() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return state.stack.get();
}

int NetComponentCount() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return state.component_count;
}

TNetComponent::TNetComponent() : stack_(CountIn()) {}

TNetComponent::~TNetComponent() {
  CountOut();
}

}  // namespace tessaly
