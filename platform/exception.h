#pragma once

// The base of the program's own exceptions.

#include <stdexcept>
#include <string>

namespace tessaly {

// Base of every exception the program raises on purpose. Its message is exactly what the
// exception display shows the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessaly
