#pragma once

// The guard every lab test that broadcasts checks first.

namespace tessaly {

// True only when this process provably sits in the lab's pc namespace ($LAB_PC_NS, with the
// interface $LAB_PC_IF): anywhere else a broadcast would leave the machine.
bool InsideLabPcNamespace();

}  // namespace tessaly
