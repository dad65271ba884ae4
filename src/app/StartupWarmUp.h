#pragma once
// Work the main thread would otherwise wait for on its way to the first
// frame, done ahead on worker threads from the start of the process: the
// crypto library's set-up for the state file, the phrase model of Japanese
// labels, the text table, and the system's font configuration (every
// configuration file and font cache) for the first text. Each is made once per process and safe to
// make from any thread: whichever thread comes first makes it, the other
// waits for it or finds it done.

#include <thread>

class StartupWarmUp {
 public:
  StartupWarmUp();
  // Waits for the workers.
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;

 private:
  // Qt takes the first thread that asks for its thread data as the main
  // thread; this asks on the constructing thread before any worker starts.
  static bool MarkMainThread();
  [[maybe_unused]] bool mainThreadMarked_ = MarkMainThread();
  std::thread crypto_;
  std::thread fonts_;
};
