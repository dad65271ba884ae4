#pragma once
// Work the main thread would otherwise wait for on its way to the first
// frame, done ahead on worker threads from the start of the process: the
// crypto library's set-up for the state file, the phrase model of Japanese
// labels, the text table, and the system's font configuration (every
// configuration file and font cache) for the first text. Each is made once per process and safe to
// make from any thread: whichever thread comes first makes it, the other
// waits for it or finds it done.
//
// The heap of the start-up is mapped ahead as well. The first write to a
// fresh page stops the writing thread for a page fault, and the objects,
// texts, font tables, state and window buffer of the first frame are a few
// thousand small pages. So the heap grows once, by HeapAheadBytes, and the
// start-up's blocks come from its whole large pages (where the system has
// them: a page fault each, not one per small page): the free space below the
// first of them is held by one block, never written into, until the first
// frame. A worker writes into each page once (adding nothing, so what a page
// holds stays as it is), and the main thread and the start-up's workers find
// the pages mapped. Until the first frame every thread takes its blocks from
// that heap; large blocks come from it rather than from fresh mappings, and it
// keeps what it has grown to.
//
// The crypto library is opened by the last worker to start: while a library
// is being opened, starting a thread waits for it.

#include <cstddef>
#include <thread>

class StartupWarmUp {
 public:
  StartupWarmUp();
  // Waits for the workers.
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  // Threads started from now on get heaps of their own again, and the block
  // below the large pages is given back.
  void FirstFrameShown();

  static constexpr std::size_t HeapAheadBytes = std::size_t(12) << 20;

  struct HeapRange {
    char* begin = nullptr;
    char* end = nullptr;
    // The block that keeps the start-up's blocks off the pages below them.
    void* filler = nullptr;
  };
  // Writes into every page that starts in the range, each byte keeping its
  // value, also while other threads write into the same pages.
  static void TouchPages(HeapRange range);

 private:
  // Grows the heap by HeapAheadBytes and keeps it; the part to write into.
  static HeapRange GrowHeap();

  // Qt takes the first thread that asks for its thread data as the main
  // thread; this asks on the constructing thread before any worker starts.
  static bool MarkMainThread();
  [[maybe_unused]] bool mainThreadMarked_ = MarkMainThread();
  HeapRange heapAhead_ = GrowHeap();
  std::thread heap_;
  std::thread crypto_;
  std::thread fonts_;
};
