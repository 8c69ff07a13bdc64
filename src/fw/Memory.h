#pragma once
// Memory the program has freed stays with the allocator until it is asked to give it back: after
// a large document or import has gone (closed, cancelled), it is given back to the system, so that
// the program shrinks again.

namespace fw {

void returnFreedMemory();

} // namespace fw
