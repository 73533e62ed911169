#pragma once
// The end of the program, once its work is done and written.

namespace process_end {

// On Windows the process ends here with `status`, before the Qt application is torn down:
// that teardown stops Qt's worker threads (image decoding, scaling), and a worker still on its
// way out when the process ends can keep the process from ever ending (seen under Wine: the
// window closed or the file written, and no exit status ever). Open streams are flushed first.
// Elsewhere it answers `status`, and the caller returns it as usual.
int finish(int status);

// Runs `hook` in finish() just before the process ends (one hook; a later call replaces it).
void beforeEnd(void (*hook)());

}  // namespace process_end
