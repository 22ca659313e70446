// The window layer's portable pieces: accelerators of captions and the text
// of files as text boxes show it.
#include <gtest/gtest.h>

#include "ui/accelerator.h"
#include "ui/memo_text.h"

namespace {

TEST(Accelerator, MarkedLetterInAnyCase) {
  EXPECT_TRUE(ui::captionHasAccelerator("&Install", 'i'));
  EXPECT_TRUE(ui::captionHasAccelerator("&Install", 'I'));
  EXPECT_TRUE(ui::captionHasAccelerator("Accept and &Install", 'I'));
  EXPECT_FALSE(ui::captionHasAccelerator("&Install", 'n'));
  EXPECT_FALSE(ui::captionHasAccelerator("Install", 'I'));
  EXPECT_FALSE(ui::captionHasAccelerator("Fish && Chips", 'C'));
  EXPECT_TRUE(ui::captionHasAccelerator("Fish && &Chips", 'c'));
  EXPECT_FALSE(ui::captionHasAccelerator("Trailing&", '\0'));
}

TEST(MemoText, EveryLineEndBecomesCrLf) {
  EXPECT_EQ(ui::memoText("a\r\nb"), "a\r\nb");
  EXPECT_EQ(ui::memoText("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(ui::memoText("a\rb\r"), "a\r\nb\r\n");
  EXPECT_EQ(ui::memoText("a\n\r\nb\r\r"), "a\r\n\r\nb\r\n\r\n");
  EXPECT_EQ(ui::memoText(""), "");
}

}  // namespace
