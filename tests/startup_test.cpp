// A program's own static object may use the library as it is made, before
// main: the library's state is made before it and keeps what it did.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

namespace {

struct DrawnBeforeMain {
  int16_t result = -1;
  DrawnBeforeMain() {
    int16_t driver = MemoryDriver, mode = MemoryMode(16, 8);
    InitGraph(driver, mode, "");
    result = GraphResult();
    SetColor(Yellow);
    PutPixel(15, 7, LightRed);
  }
} drawn_before_main;

TEST(StartupTest, WhatAStaticObjectDrewBeforeMainIsThereInMain) {
  ASSERT_EQ(drawn_before_main.result, GrOk);
  EXPECT_EQ(GetMaxX(), 15);
  EXPECT_EQ(GetColor(), Yellow);
  EXPECT_EQ(GetPixel(15, 7), LightRed);
  CloseGraph();
}

}  // namespace
