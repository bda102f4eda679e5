#pragma once

namespace zd::test {

// Downloads a file from a fresh local file server with a real download task
// and checks its bytes. Used after a request that failed at once: a reply
// released inside its own signal corrupts the heap, and the next real
// download is where that shows.
bool realDownloadCompletes();

}  // namespace zd::test
