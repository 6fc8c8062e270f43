#pragma once

// Benchmarks measure what a normal user meets: started as root, the program runs itself
// again as "nobody" through setpriv, with a normal user's limits (socket buffers above all).
namespace NormalUser {

// Returns at once unless the process runs as root; then it does not return.
void BecomeOne(char* argv[]);

} // namespace NormalUser
