#include <gtest/gtest.h>

#include "app/StartupWarmUp.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t kPages = 64;
constexpr std::size_t kPageBytes = 4096;

}  // namespace

// The pages are written into while the main thread keeps using them: what any
// thread wrote, before or meanwhile, is still there afterwards.
TEST(StartupWarmUp, TouchingThePagesAheadKeepsWhatEveryThreadWritesIntoThem) {
  auto buffer = std::make_unique<unsigned char[]>(kPages * kPageBytes + kPageBytes);
  // A range starting and ending inside a page, as the heap's free top does.
  char* const begin = reinterpret_cast<char*>(buffer.get()) + 100;
  char* const end = begin + (kPages - 1) * kPageBytes + 7;
  for (std::size_t i = 0; i < kPages * kPageBytes; ++i) buffer[i] = static_cast<unsigned char>(i * 7 + 3);

  std::thread writer([&] {
    // Another thread keeps filling the first page bytes of every page.
    for (int round = 0; round < 50; ++round)
      for (std::size_t page = 0; page < kPages; ++page) {
        unsigned char* at = buffer.get() + page * kPageBytes;
        for (int k = 0; k < 8; ++k)
          __atomic_store_n(at + k, static_cast<unsigned char>(round + page + k), __ATOMIC_RELAXED);
      }
  });
  for (int pass = 0; pass < 20; ++pass) StartupWarmUp::TouchPages({begin, end});
  writer.join();

  for (std::size_t page = 0; page < kPages; ++page)
    for (std::size_t k = 0; k < kPageBytes; ++k) {
      const std::size_t i = page * kPageBytes + k;
      const auto expected = k < 8 ? static_cast<unsigned char>(49 + page + k) : static_cast<unsigned char>(i * 7 + 3);
      ASSERT_EQ(buffer[i], expected) << "page " << page << " byte " << k;
    }
}

TEST(StartupWarmUp, AnEmptyRangeTouchesNothing) {
  StartupWarmUp::TouchPages({});
  char byte = 42;
  StartupWarmUp::TouchPages({&byte, &byte});
  EXPECT_EQ(byte, 42);
}
