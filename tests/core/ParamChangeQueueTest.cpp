// The single-producer single-consumer queue: order, a full queue, peeking, and two threads.
#include "ParamChangeQueue.h"

#include <gtest/gtest.h>

#include <thread>

using namespace iplug;

TEST(ParamChangeQueue, KeepsOrderAcrossWrapsDropsWhenFullAndPeeksWithoutTaking)
{
  ParamChangeQueue<4> queue;
  ParamChange change{};
  EXPECT_FALSE(queue.Pop(change));
  EXPECT_EQ(queue.Front(), nullptr);
  // Several rounds take the indices past the capacity many times.
  for (int round = 0; round < 5; ++round)
  {
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(queue.Push({round * 10 + i, i * 0.25}));
    EXPECT_FALSE(queue.Push({99, 1.0})) << "full";
    ASSERT_NE(queue.Front(), nullptr);
    EXPECT_EQ(queue.Front()->paramIdx, round * 10);
    EXPECT_EQ(queue.Front()->paramIdx, round * 10) << "Front leaves the item in place";
    queue.PopFront();
    EXPECT_TRUE(queue.Push({round * 10 + 4, 1.0})) << "a taken item frees its place";
    for (int i = 1; i <= 4; ++i)
    {
      ASSERT_TRUE(queue.Pop(change));
      EXPECT_EQ(change.paramIdx, round * 10 + i);
    }
    EXPECT_FALSE(queue.Pop(change));
  }
}

// Items of another type, from a producer thread to a consumer thread: each arrives once, whole
// and in order, whatever the interleaving.
TEST(ParamChangeQueue, ItemsOfAnyTypeCrossThreadsWholeAndInOrder)
{
  struct Edit
  {
    long serial;
    long check;
  };
  constexpr long kCount = 200000;
  ParamChangeQueue<64, Edit> queue;
  std::thread producer([&] {
    for (long i = 0; i < kCount;)
      if (queue.Push({i, -i}))
        ++i;
  });
  long expected = 0;
  long wrong = 0;
  while (expected < kCount)
    if (const Edit* edit = queue.Front())
    {
      wrong += edit->serial != expected || edit->check != -expected;
      queue.PopFront();
      ++expected;
    }
  producer.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(queue.Front(), nullptr);
}
