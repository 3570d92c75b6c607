#pragma once

// Clearing memory that held a password or a parameter datagram, written so that the optimiser
// cannot drop it as a store nobody reads.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tessaly {

inline void SecureClear(std::span<std::uint8_t> bytes) {
  volatile std::uint8_t* out = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The whole buffer, spare capacity included; the text is empty afterwards. (A buffer the string
// left behind when it grew is out of reach.)
inline void SecureClear(std::string& text) {
  text.resize(text.capacity());
  volatile char* out = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  text.clear();
}

}  // namespace tessaly
