#include "app/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "core/JaPhraseBreak.h"
#include "core/LanguageContoller.h"
#include "store/StateCipher.h"

namespace {

// Builds with a sanitizer keep a heap of their own, which this leaves alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSystemHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSystemHeap = false;
#else
constexpr bool kSystemHeap = true;
#endif
#else
constexpr bool kSystemHeap = true;
#endif

constexpr std::uintptr_t kPageBytes = 4096;
constexpr std::uintptr_t kLargePageBytes = std::uintptr_t(2) << 20;
// Blocks from this size on get a mapping of their own (a window's pixels
// stay below it).
constexpr int kMappedBlockBytes = 4 << 20;
// Room between the heap's end and the first large page of the start-up: the
// heap grows by a block that reaches into it.
constexpr std::uintptr_t kLeastFillerBytes = 64 << 10;
// glibc's own padding of each growth.
constexpr int kDefaultTopPadBytes = 128 << 10;

std::uintptr_t RoundDown(std::uintptr_t at, std::uintptr_t unit) { return at & ~(unit - 1); }
std::uintptr_t RoundUp(std::uintptr_t at, std::uintptr_t unit) { return RoundDown(at + unit - 1, unit); }

}  // namespace

bool StartupWarmUp::MarkMainThread() { return QThread::currentThread() != nullptr; }

StartupWarmUp::HeapRange StartupWarmUp::GrowHeap() {
#if defined(__GLIBC__)
  if (!kSystemHeap) return {};
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  mallopt(M_TRIM_THRESHOLD, int(2 * HeapAheadBytes));
  // The free top of the heap is where the next blocks come from; the heap
  // grows by the padding on top of a block that does not fit into it.
  const std::size_t top = mallinfo2().keepcost;
  auto* const end = static_cast<char*>(sbrk(0));
  if (end == reinterpret_cast<char*>(-1) || top >= HeapAheadBytes) return {};
  const auto topBegin = reinterpret_cast<std::uintptr_t>(end - top);
  // The start-up's blocks come from the large pages, from the first whole one
  // above the heap's end; nothing is written into one before it is marked
  // (a page written first makes the rest of it small pages).
  const auto largeBegin = RoundUp(reinterpret_cast<std::uintptr_t>(end) + kLeastFillerBytes, kLargePageBytes);
  mallopt(M_TOP_PAD, int(HeapAheadBytes));
  // volatile: a block freed unused would otherwise be left out by the compiler.
  void* volatile block = std::malloc(top + kLeastFillerBytes / 2);
  std::free(block);
  mallopt(M_TOP_PAD, kDefaultTopPadBytes);
  auto* const grown = static_cast<char*>(sbrk(0));
  // A heap that could not grow in place has its blocks elsewhere.
  if (grown <= end) return {};
  const auto largeEnd = RoundDown(reinterpret_cast<std::uintptr_t>(grown), kLargePageBytes);
  if (largeEnd <= largeBegin) return {end - top, grown};
  // The growth's whole large pages; the part above the last one is left to
  // be mapped when it is first used, after the start-up.
  madvise(reinterpret_cast<void*>(largeBegin), largeEnd - largeBegin, MADV_HUGEPAGE);
  // The free top below the first large page is taken by one block that
  // nothing writes into (its pages are never mapped), so the blocks that
  // follow come from the large pages: a few page faults instead of hundreds.
  // A block is the size it is asked for plus its size field; it starts after
  // the size fields of the top it is cut from.
  void* filler = std::malloc(largeBegin - topBegin - sizeof(std::size_t));
  if (filler != reinterpret_cast<void*>(topBegin + 2 * sizeof(std::size_t))) {
    // It came from elsewhere: the top's small pages are written into too.
    std::free(filler);
    return {end - top, reinterpret_cast<char*>(largeEnd)};
  }
  return {reinterpret_cast<char*>(largeBegin), reinterpret_cast<char*>(largeEnd), filler};
#else
  return {};
#endif
}

// One write per page that adds nothing: the page is mapped for writing and
// keeps its bytes, whatever another thread writes into it meanwhile.
void StartupWarmUp::TouchPages(HeapRange range) {
  if (!range.begin) return;
  const auto end = reinterpret_cast<std::uintptr_t>(range.end);
  for (auto at = RoundUp(reinterpret_cast<std::uintptr_t>(range.begin), kPageBytes); at < end; at += kPageBytes)
    __atomic_fetch_add(reinterpret_cast<unsigned char*>(at), 0, __ATOMIC_RELAXED);
}

StartupWarmUp::StartupWarmUp()
    : heap_([range = heapAhead_] { TouchPages(range); }), fonts_([] { FcInit(); }) {
  LanguageContoller::ReadAhead();
  // Last: opening the crypto library holds the program loader, which a new
  // thread needs as well.
  crypto_ = std::thread([] {
    StateCipher::WarmUp();
    JaPhraseBreak::instance();
  });
}

void StartupWarmUp::FirstFrameShown() {
  std::free(heapAhead_.filler);
  heapAhead_.filler = nullptr;
#if defined(__GLIBC__)
  // glibc's own limit: eight heaps per processor.
  if (kSystemHeap) mallopt(M_ARENA_MAX, int(std::max(1u, std::thread::hardware_concurrency()) * 8));
#endif
}

StartupWarmUp::~StartupWarmUp() {
  if (heap_.joinable()) heap_.join();
  if (crypto_.joinable()) crypto_.join();
  if (fonts_.joinable()) fonts_.join();
}
